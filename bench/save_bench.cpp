// SPDX-License-Identifier: MIT
// Saving a colour file in the steady state: the file type already has its
// short description, so no package file is written and no database refresh
// is started; what remains is the description look-up, the file, its three
// attributes, both icons and the type.

#include "bench/bench_support.h"
#include "platform/storage/mime_type.h"
#include "store/colour_file.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

// arg: 0 the hex name, 1 the colour's name from the table.
void BM_SaveColor(benchmark::State& state) {
    const std::string dir = bench_home().app_dir().string() + "/";
    const bool by_name = state.range(0) == 1;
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
    state.SetLabel(std::filesystem::path(path).filename().string());
}
BENCHMARK(BM_SaveColor)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace
