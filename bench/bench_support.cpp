// SPDX-License-Identifier: MIT
#include "bench/bench_support.h"

#include <optional>

namespace {

// At process exit the scratch home, constructed later than this, would be destroyed first;
// close_bench_app() ends the application while its home still exists.
std::optional<AppRunner> running;

} // namespace

const ScratchHome& bench_home() {
    static const ScratchHome home;
    return home;
}

AppRunner& bench_app() {
    if (!running) {
        bench_home();
        const QuietStdout quiet;
        running.emplace(AppRunner::Console::keep);
    }
    return *running;
}

void close_bench_app() {
    if (!running)
        return;
    const QuietStdout quiet;
    running.reset();
}
