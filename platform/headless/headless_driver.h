// SPDX-License-Identifier: MIT
#pragma once

// The headless display's driver: surfaces and their frames in memory, the
// clipboards in memory, drags recorded, picks answered by the test. What the
// test reads back (frames, titles, clipboards) is kept under one lock, as
// the test's thread reads it while the display thread writes it.

#include "platform/display/display_driver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct HeadlessSurface {
    SurfaceLayout layout;
    std::shared_ptr<const DisplayFrame> frame;
    bool visible = false;
    int32 raised = 0;
    int64 presented_serial = 0;
};

class HeadlessDriver : public DisplayDriver {
public:
    bool open(DisplaySink& sink, Deadlines& deadlines,
              const std::function<void()>& meanwhile) override;
    int32 scale() const override { return scale_.load(); }
    BPoint screen_size() const override {
        return BPoint(static_cast<float>(screen_width_.load()),
                      static_cast<float>(screen_height_.load()));
    }
    void close() override {}

    void create_surface(SurfaceId id, const SurfaceLayout& layout) override;
    void present(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                 std::function<void()> presented) override;
    void show(SurfaceId id) override;
    void hide(SurfaceId id) override;
    void move(SurfaceId id, BPoint left_top) override;
    void raise(SurfaceId id) override;
    void destroy_surface(SurfaceId id, bool window_alive) override;
    bool grab_for_popup(SurfaceId) override { return true; }
    void release_popup_grab() override {}
    std::optional<std::string> start_pick() override;
    void abandon_pick() override;
    bool own_clipboard(ClipboardName name, ClipboardContent content) override;
    void read_clipboard(ClipboardName name) override;
    void start_drag(SurfaceId id, ClipboardContent content) override;

    // The surface the test acts on: the aimed one, else the newest shown,
    // else the newest of all. Called with the lock held.
    std::optional<SurfaceId> target() const;
    const HeadlessSurface* target_surface() const;

    mutable std::mutex mutex;
    // Woken when a frame is presented or a surface goes.
    std::condition_variable presented;
    std::map<SurfaceId, HeadlessSurface> surfaces;
    std::map<ClipboardName, ClipboardContent> clipboards;
    std::vector<ClipboardContent> drags;
    int64 clipboard_reads = 0;
    bool picking = false;
    bool refuse_picks = false;
    std::string aimed_title;
    int64 next_serial = 1;
    int64 presented_count = 0;

    // Pixels per unit for the windows made from now on, and the screen's
    // size in pixels (any thread).
    std::atomic<int32> scale_{1};
    std::atomic<int32> screen_width_{1280};
    std::atomic<int32> screen_height_{800};

    // Display thread only: the pointer's buttons as a display system knows
    // them, whichever surface they went down in.
    int32 pointer_buttons = 0;

private:
    DisplaySink* sink_ = nullptr;
};
