// SPDX-License-Identifier: MIT
#pragma once

// For the core's tests: a driver that opens at once, shows every frame and
// otherwise does nothing (a test's own driver overrides what it records),
// and a core a test can run work on the display thread of.

#include "platform/display/display_core.h"
#include "platform/display/display_driver.h"

#include <functional>
#include <future>

struct QuietDriver : DisplayDriver {
    bool open(DisplaySink&, Deadlines&, const std::function<void()>&) override { return true; }
    int32 scale() const override { return pixels_per_unit; }
    BPoint screen_size() const override { return screen; }
    void close() override {}
    void create_surface(SurfaceId, const SurfaceLayout&) override {}
    void present(SurfaceId, std::shared_ptr<const DisplayFrame>,
                 std::function<void()> presented) override {
        presented();
    }
    void show(SurfaceId) override {}
    void hide(SurfaceId) override {}
    void move(SurfaceId, BPoint) override {}
    void raise(SurfaceId) override {}
    void destroy_surface(SurfaceId, bool) override {}
    bool grab_for_popup(SurfaceId) override { return true; }
    void release_popup_grab() override {}
    std::optional<std::string> start_pick() override { return std::nullopt; }
    void abandon_pick() override {}
    bool own_clipboard(ClipboardName, ClipboardContent) override { return true; }
    void read_clipboard(ClipboardName) override {}
    void start_drag(SurfaceId, ClipboardContent) override {}

    // The display a test's core opens on, set before the core is.
    int32 pixels_per_unit = 1;
    BPoint screen{640, 480};
};

class TestCore : public DisplayCore {
public:
    using DisplayCore::DisplayCore;
    void report(std::function<void(DisplaySink&)> work) { run_on_display_thread(std::move(work)); }
    // Everything asked before has been carried out.
    void sync() {
        std::promise<void> done;
        run_on_display_thread([&done](DisplaySink&) { done.set_value(); });
        done.get_future().wait();
    }
};
