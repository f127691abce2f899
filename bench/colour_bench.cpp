// SPDX-License-Identifier: MIT
// Colour-name lookup, hex parsing and the palette search behind saved icons.

#include "colour/colour_names.h"
#include "colour/notation.h"
#include "platform/screen/screen.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// arg: 0 an early named row, 1 a late named row, 2 a colour with no name,
// which walks the whole table.
const char* const lookup_hex[] = {"FF0000", "CBCBCB", "FF0A00"};

void BM_is_cwn(benchmark::State& state) {
    const std::string hex = lookup_hex[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(is_cwn(hex));
    state.SetLabel(hex);
}
BENCHMARK(BM_is_cwn)->DenseRange(0, 2);

void BM_txt2col(benchmark::State& state) {
    // No leading '#': that form echoes "#" to the console on every call.
    const std::string text = "FF0A00";
    rgb_color colour{};
    for (auto _ : state) {
        txt2col(text, &colour);
        benchmark::DoNotOptimize(colour);
    }
}
BENCHMARK(BM_txt2col);

// arg: 0 a palette colour (found exactly), 1 a colour between palette
// entries (the nearest one wins).
void BM_IndexForColor(benchmark::State& state) {
    const BScreen screen(B_MAIN_SCREEN_ID);
    const rgb_color colour =
        state.range(0) == 0 ? screen.ColorForIndex(200) : rgb_color{123, 45, 67, 255};
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.IndexForColor(colour));
    state.SetLabel(state.range(0) == 0 ? "exact" : "inexact");
}
BENCHMARK(BM_IndexForColor)->DenseRange(0, 1);

} // namespace
