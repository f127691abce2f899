// SPDX-License-Identifier: MIT
// Reading colour notations, writing the copied forms, the nearest colour
// name, and the round trip of every copied form over the whole sRGB cube.

#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const char* const notations[] = {"rgb(170, 85, 0)", "hsl(30, 100%, 33.3%)",
                                 "oklch(54.3% 0.136 54.1)", "Light Sky Blue", "GG0000"};

void BM_read_colour_notation(benchmark::State& state) {
    const std::string text = notations[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(read_colour_notation(text));
    state.SetLabel(text);
}
BENCHMARK(BM_read_colour_notation)->DenseRange(0, 4);

void BM_copied_forms(benchmark::State& state) {
    const rgb_color colour{170, 85, 0, 255};
    for (auto _ : state) {
        benchmark::DoNotOptimize(hsl_text(colour));
        benchmark::DoNotOptimize(hsv_text(colour));
        benchmark::DoNotOptimize(oklch_text(colour));
    }
}
BENCHMARK(BM_copied_forms);

void BM_nearest_cwn(benchmark::State& state) {
    const rgb_color colour{171, 86, 1, 255};
    bool exact = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(nearest_cwn(colour, &exact));
}
BENCHMARK(BM_nearest_cwn);

// Every colour's hsl(), hsv() and oklch() text read back: an error names
// the first colour that does not come back as itself. arg: red planes
// checked, 256 for the whole cube.
void BM_copied_forms_round_trip(benchmark::State& state) {
    const int planes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int r = 0; r < planes; ++r)
            for (int g = 0; g < 256; ++g)
                for (int b = 0; b < 256; ++b) {
                    const rgb_color c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                      static_cast<std::uint8_t>(b), 255};
                    for (const std::string& text : {hsl_text(c), hsv_text(c), oklch_text(c)}) {
                        const std::optional<rgb_color> back = read_colour_notation(text);
                        if (!back || back->red != c.red || back->green != c.green ||
                            back->blue != c.blue) {
                            state.SkipWithError(
                                ("no round trip: " + hash_hex(c) + " " + text).c_str());
                            return;
                        }
                    }
                }
    }
    state.counters["colours"] = planes * 65536.0;
}
BENCHMARK(BM_copied_forms_round_trip)->Arg(1)->Arg(256)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
