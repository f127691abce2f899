/*
 * Construction makes the scratch home before the application thread starts, then waits for the
 * display to settle. Destruction closes the window first, because join() waits for that thread to
 * end.
 */
#include "bench/bench_app.h"

#include "app/app_thread.h"
#include "bench/bench_support.h"
#include "platform/headless/headless_display.h"

#include <optional>

namespace {

std::optional<BenchApp> running;

} // namespace

BenchApp::BenchApp() {
    bench_home();
    const QuietStdout quiet;
    thread_ = std::make_unique<AppThread>();
    started_ = headless_display().settle();
}

BenchApp::~BenchApp() {
    const QuietStdout quiet;
    headless_display().close_window();
    thread_->join();
}

BenchApp& bench_app() {
    if (!running)
        running.emplace();
    return *running;
}

void close_bench_app() {
    running.reset();
}
