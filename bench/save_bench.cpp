// SPDX-License-Identifier: MIT
// Saving a colour file in the steady state: the file type already has its
// short description, so no package file is written and no database refresh
// is started; what remains is the description look-up, the file, its three
// attributes, both icons and the type. Into an empty folder, and into one
// that already holds 10,000 colour files, where a save that reads the folder
// would show.

#include "bench/bench_support.h"
#include "platform/storage/background.h"
#include "platform/storage/mime_type.h"
#include "store/colour_file.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// An application folder of its own for each number of files already in it.
std::string folder_with(long files) {
    const std::filesystem::path dir = bench_home().path("saves-" + std::to_string(files));
    if (std::filesystem::exists(dir))
        return dir.string() + "/";
    std::filesystem::create_directories(dir);
    for (long i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%06lX.rgb", i * 7919 % 0x1000000);
        std::ofstream(dir / name) << '#' << name;
    }
    return dir.string() + "/";
}

// arg 0: 0 the hex name, 1 the colour's name from the table; arg 1: files
// already in the folder.
void BM_SaveColor(benchmark::State& state) {
    const bool by_name = state.range(0) == 1;
    const std::string dir = folder_with(state.range(1));
    const rgb_color colour{255, 0, 0, 255};
    const QuietStdout quiet;
    // The first save sets the type's description.
    save_colour_file(colour, by_name, true, !by_name, false, dir);
    const std::string path = colour_file_path(colour, by_name, true, !by_name, false, dir);
    char description[B_MIME_TYPE_LENGTH];
    if (!std::filesystem::exists(path) ||
        BMimeType(colour_file_type).GetShortDescription(description) != B_OK) {
        state.SkipWithError("the first save did not reach the steady state");
        return;
    }
    for (auto _ : state)
        save_colour_file(colour, by_name, true, !by_name, false, dir);
    state.SetLabel(std::filesystem::path(path).filename().string() + " among " +
                   std::to_string(state.range(1)));
}
BENCHMARK(BM_SaveColor)
    ->ArgsProduct({{0, 1}, {0, 10000}})
    ->ArgNames({"by_name", "files"})
    ->Unit(benchmark::kMicrosecond);

// One save into dir, in nanoseconds of wall time.
double timed_save(const std::string& dir) {
    const auto start = std::chrono::steady_clock::now();
    save_colour_file({255, 0, 0, 255}, false, true, true, false, dir);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

// Runs this program as `--first-save DIR` and reads what it printed: the
// first save's, the second save's and a later save's nanoseconds.
bool first_save_in_a_new_process(const std::string& dir, double* first, double* second,
                                 double* later) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe", flag = "--first-save", folder = dir;
    char* argv[] = {self.data(), flag.data(), folder.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; error == 0 && (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 1;
    if (error != 0 || waitpid(child, &status, 0) != child || status != 0)
        return false;
    return std::sscanf(text.c_str(), "%lf %lf %lf", first, second, later) == 3;
}

// arg: files already in the folder. The time is the first save's; the
// counters are the save right after it, a later one (median of five, once
// nothing of the first is left running) and the first against that.
void BM_FirstSave(benchmark::State& state) {
    const std::string dir = folder_with(state.range(0));
    double seconds = 0, laters = 0, firsts = 0;
    for (auto _ : state) {
        double first = 0, second = 0, later = 0;
        if (!first_save_in_a_new_process(dir, &first, &second, &later)) {
            state.SkipWithError("the first save did not reach the steady state");
            return;
        }
        state.SetIterationTime(first / 1e9);
        firsts += first;
        seconds += second;
        laters += later;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["second_us"] = seconds / n / 1e3;
    state.counters["later_us"] = laters / n / 1e3;
    state.counters["first_per_later"] = firsts / laters;
}
BENCHMARK(BM_FirstSave)
    ->Arg(0)
    ->Arg(10000)
    ->ArgName("files")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int first_save_child(const char* dir) {
    std::vector<double> times;
    {
        const QuietStdout quiet;
        times.push_back(timed_save(dir));
        times.push_back(timed_save(dir));
        // The refresh and the sweep the first save started, which a later
        // save in the application would not overlap either.
        wait_for_background_work();
        for (int i = 0; i < 5; ++i)
            times.push_back(timed_save(dir));
    }
    char description[B_MIME_TYPE_LENGTH];
    if (!std::filesystem::exists(
            colour_file_path({255, 0, 0, 255}, false, true, true, false, dir)) ||
        BMimeType(colour_file_type).GetShortDescription(description) != B_OK)
        return 1;
    std::sort(times.begin() + 2, times.end());
    std::printf("%.0f %.0f %.0f\n", times[0], times[1], times[4]);
    return 0;
}
