// SPDX-License-Identifier: MIT
// Saving a colour file in the steady state: the file type already has its
// short description, so no package file is written and no database refresh
// is started; what remains is the description look-up, the file, its three
// attributes, both icons and the type. Into an empty folder, and into one
// that already holds 10,000 colour files, where a save that reads the folder
// would show.

#include "bench/bench_support.h"
#include "platform/storage/mime_type.h"
#include "store/colour_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

} // namespace
