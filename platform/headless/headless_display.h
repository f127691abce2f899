// SPDX-License-Identifier: MIT
#pragma once

// A display with no screen, for tests: frames are presented into memory, and
// a test injects what a real display would deliver. It is the display core
// over a driver that keeps everything in memory, and the injected input goes
// to the core as a real display's events do, on the core's display thread:
// windows see exactly the threading and the bookkeeping of a real display.
//
// The test API acts on the newest shown surface (the window shown last, so
// an open pop-up menu takes the input as it does on a real display).

#include "platform/display/display_core.h"
#include "platform/support/rgb_color.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

enum class HeadlessKey {
    tab,
    shift_tab,
    space,
    enter,
    backspace,
    escape,
    left,
    right,
    up,
    down,
    home,
    end,
    page_up,
    page_down,
    menu,
    f10,
    shift_f10
};

class HeadlessDriver;

// The screen a test runs on: its size in pixels and the pixels per unit of
// the windows made on it.
struct HeadlessScreen {
    int32 width = 1280;
    int32 height = 800;
    int32 scale = 1;
    bool operator==(const HeadlessScreen&) const = default;
};

class HeadlessDisplay : public DisplayCore {
public:
    HeadlessDisplay();
    ~HeadlessDisplay() override;

    // Each test process is a display session of its own.

    // Injected input, in window coordinates.
    void mouse_down(BPoint where);
    void mouse_move(BPoint where);
    void mouse_up(BPoint where);
    void click(BPoint where);
    // A press and release of the secondary button.
    void right_click(BPoint where);
    void key(HeadlessKey key);
    void type_text(const std::string& text);
    // Ctrl with a letter, and Shift when shift is set.
    void control_key(char letter, bool shift = false);
    // Drops are built as the real display builds them (DropParts): a text
    // that is a list of file URIs arrives as files. where is the drop point.
    void drop_text(const std::string& text, BPoint where = BPoint(0, 0));
    void drop_files(const std::vector<std::string>& paths, BPoint where = BPoint(0, 0));
    void drop_colour(rgb_color colour, BPoint where = BPoint(0, 0));
    // What another program put on a clipboard, or took from ours.
    void set_clipboard(ClipboardName name, ClipboardContent content);
    ClipboardContent clipboard(ClipboardName name) const;
    // How many times a clipboard has been read (asked of its holder).
    int64 clipboard_reads() const;
    // Every drag a window started while its press was held, oldest first.
    std::vector<ClipboardContent> drags() const;
    // A screen pick under way (pick_screen_colour) ends as the user ends it:
    // a click on a pixel of that colour, or a cancel. refuse_picks(true)
    // makes the next picks fail as a refused pointer grab does.
    bool picking() const;
    void pick_at(rgb_color colour);
    // The pointer of a pick under way rests on a pixel of that colour.
    void rest_pick_on(rgb_color colour);
    void cancel_pick();
    void refuse_picks(bool refuse);
    // The screen from now on (1280 by 800 pixels at one pixel to the unit at
    // first): windows made from now on take its scale, and what is placed
    // from now on (menus, dialogs) keeps to its size. The injected input
    // stays in window units, the pixels read back are pixels.
    void set_screen(HeadlessScreen screen);
    HeadlessScreen screen() const;
    // The scale alone, the size kept.
    void set_scale(int32 scale);
    BPoint screen_size() override;
    // The newest shown surface is a pop-up.
    bool popup() const;
    // The title of the surface the newest shown one is a dialog of; empty
    // when it is none.
    std::string dialog_owner_title() const;
    // From now on the test API acts on the shown surface with that title
    // instead of the newest (input, pixels, settle); empty: the newest again.
    void aim_at(const std::string& title);
    // The user moved the window to a new left-top on screen.
    void move_window(BPoint left_top);
    // The display put the new window there itself, as a real display does
    // with a place no monitor shows.
    void place_window(BPoint left_top);
    // The window takes or loses the keyboard focus.
    void focus_window(bool focused);
    void close_window();

    // Waits until everything injected so far has been handled and the
    // resulting frame presented. false after the timeout or with no window.
    bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The newest presented frame of the newest surface.
    rgb_color pixel(int x, int y) const; // alpha 255; (0,0,0,0) outside
    bool write_png(const std::string& path) const;
    DisplayFrame frame() const;

    bool has_surface() const;
    int32 surface_count() const;
    std::string title() const;
    BPoint position() const;
    bool visible() const;
    int32 raise_count() const;
    int64 presented_count() const;
    // How many accessible states and changes windows have handed over (none
    // while no screen reader listens).
    int64 accessible_published() const;
    void publish_accessible(SurfaceId surface, AccessibleWindow window) override;
    void update_accessible(SurfaceId surface, AccessibleWindow changed) override;

private:
    // Runs on the display thread with the surface the test acts on.
    void to_target(std::function<void(DisplaySink&, SurfaceId)> work);

    HeadlessDriver& driver_;
    std::atomic<int64> accessible_published_{0};
};

// The process's display, which must be the headless one (tests link it).
HeadlessDisplay& headless_display();
