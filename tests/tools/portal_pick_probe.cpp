// SPDX-License-Identifier: MIT
// Opens the D-Bus module as the program does and asks it for one pick:
// portal_pick_probe MODULE [PARENT]. Prints the answer as one line,
// "status=<n> colour=<r>,<g>,<b> reason=<text>", and how many answers came.
#include "platform/bus/bus_module.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Answers {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    std::string line;
};

void answered(void* context, std::uint32_t status, double red, double green, double blue,
              const char* reason) {
    auto* answers = static_cast<Answers*>(context);
    char line[512];
    std::snprintf(line, sizeof line, "status=%u colour=%.6f,%.6f,%.6f reason=%s", status, red,
                  green, blue, reason != nullptr ? reason : "(null)");
    std::lock_guard guard(answers->mutex);
    ++answers->count;
    answers->line = line;
    answers->changed.notify_all();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODULE [PARENT]\n", argv[0]);
        return 2;
    }
    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using Entry = const bus_module* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "bus_module_entry"));
    const bus_module* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->abi_version != bus_module_abi_version) {
        std::fprintf(stderr, "not a module of this version\n");
        return 2;
    }
    Answers answers;
    module->pick_colour(argc > 2 ? argv[2] : "", answered, &answers);
    std::unique_lock guard(answers.mutex);
    answers.changed.wait(guard, [&] { return answers.count > 0; });
    // A second answer would come soon after the first.
    answers.changed.wait_for(guard, std::chrono::milliseconds(200),
                             [&] { return answers.count > 1; });
    std::printf("%s\nanswers=%d\n", answers.line.c_str(), answers.count);
    std::fflush(stdout);
    // The pick's thread may still be ending its connection.
    std::_Exit(0);
}
