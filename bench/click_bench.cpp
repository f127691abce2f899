// SPDX-License-Identifier: MIT
// A click on a colour cell until the recoloured window is on the (headless)
// screen: input, the control's message, DrawGenground, drawing and present.

#include "bench/bench_support.h"
#include "colour/notation.h"
#include "platform/headless/headless_display.h"
#include "platform/screen/palette.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <string>

namespace {

// Centre of a cell of the colour control, in window coordinates.
BPoint colour_cell(int column, int row) {
    return BPoint(static_cast<float>(5 + column * 6 + 3), static_cast<float>(28 + row * 6 + 3));
}

constexpr BPoint caption_band{10, 13};

double process_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Empty when the caption band shows the cell's colour, else what it shows.
std::string caption_mismatch(const HeadlessDisplay& display, int column, int row) {
    const rgb_color want =
        screen_palette()[static_cast<std::size_t>(row * palette_columns + column)];
    const rgb_color seen =
        display.pixel(static_cast<int>(caption_band.x), static_cast<int>(caption_band.y));
    if (seen.red == want.red && seen.green == want.green && seen.blue == want.blue)
        return {};
    return "the caption band shows " + get_colhexdata(seen) + ", not the clicked " +
           get_colhexdata(want);
}

void BM_ClickToFrame(benchmark::State& state) {
    if (!bench_app().started()) {
        state.SkipWithError("the application showed no first frame");
        return;
    }
    HeadlessDisplay& display = headless_display();
    // Two cells in turn, so every click really changes the colour: pure red
    // (named) and its neighbour in the same row.
    const int columns[2] = {0, 1};
    const int row = 4;
    int next = 0;
    const int64 presented_before = display.presented_count();
    const double cpu_before = process_cpu_seconds();
    for (auto _ : state) {
        display.click(colour_cell(columns[next], row));
        if (!display.settle()) {
            state.SkipWithError("no frame after a click");
            return;
        }
        next ^= 1;
    }
    // The figure only counts if the clicks did what a user sees.
    if (const std::string wrong = caption_mismatch(display, columns[next ^ 1], row); !wrong.empty())
        state.SkipWithError(wrong.c_str());
    state.SetItemsProcessed(state.iterations());
    // CPU of every thread (window, display, this one) per click: the rest of
    // the latency is hand-overs between threads.
    state.counters["process_cpu_us"] = benchmark::Counter(
        (process_cpu_seconds() - cpu_before) * 1e6, benchmark::Counter::kAvgIterations);
    // Frames the window presented per click, the settle() frame included.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(display.presented_count() - presented_before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClickToFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
