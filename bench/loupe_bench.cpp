// SPDX-License-Identifier: MIT
// One frame of the screen pick's loupe against the X server in $DISPLAY
// (make bench runs it under a private Xvfb): the pointer moved, the loupe
// moved beside it, the pixels around it read with GetImage, rendered and
// put, until the server has done all of it. And the rendering on its own.

#include "platform/x11/pick/loupe_image.h"
#include "platform/x11/pick/screen_picker.h"
#include "platform/x11/port/xcb_port.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

void BM_LoupeFrame(benchmark::State& state) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        state.SkipWithError("no X server in $DISPLAY");
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    XcbConnectionPort port(connection);
    const int scale = static_cast<int>(state.range(0));
    ScreenPicker picker(port, screen->root, nullptr,
                        LoupeScreen{scale, screen->width_in_pixels, screen->height_in_pixels});
    if (picker.start().status != B_OK) {
        state.SkipWithError("the pointer could not be taken");
        xcb_disconnect(connection);
        return;
    }
    xcb_motion_notify_event_t motion{};
    motion.response_type = XCB_MOTION_NOTIFY;
    motion.root = screen->root;
    motion.same_screen = 1;
    int step = 0;
    for (auto _ : state) {
        // Across the screen, so that every frame moves the loupe and reads
        // other pixels.
        motion.root_x = static_cast<int16_t>(200 + (step * 37) % 800);
        motion.root_y = static_cast<int16_t>(150 + (step * 23) % 500);
        ++step;
        std::optional<ScreenPickResult> done;
        picker.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&motion), &done);
        if (!picker.draw_loupe()) {
            state.SkipWithError("no frame drawn");
            break;
        }
        // The server has done the put once it answers what follows it.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    picker.abandon();
    // What the frames queued (the loupe's exposures) is not ours to keep.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
}
BENCHMARK(BM_LoupeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LoupeRender(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const LoupeGeometry g = loupe_geometry(loupe_default_zoom, scale);
    const int side = 2 * g.reach + 1;
    ScreenPixels around{0, 0, side, side,
                        std::vector<uint32_t>(static_cast<std::size_t>(side * side), 0x336699)};
    const LoupeFont font;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            render_loupe(around, g.reach, g.reach, loupe_default_zoom, scale, font));
}
BENCHMARK(BM_LoupeRender)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
