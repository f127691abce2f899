// SPDX-License-Identifier: MIT
#pragma once

// Picking a colour anywhere on the screen: the pointer and the keyboard are
// taken on the root window with a crosshair; a primary press reads the pixel
// under the pointer, a secondary press or Escape cancels, and the release of
// that press ends the pick (so no window sees a release without its press).
// Meanwhile a loupe beside the pointer shows the pixels around it magnified
// (loupe_image.h); the wheel zooms it, the arrow keys move the pointer by a
// pixel (with Shift by ten) and Enter or Space picks the pixel under it.
// The loupe follows the newest motion only: events mark it stale, and
// draw_loupe() draws it once before the display thread waits again.
// Display thread only.

#include "platform/support/rgb_color.h"
#include "platform/support/support.h"
#include "platform/x11/port/xcb_port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <xcb/xcb.h>

class LoupeFont;
class X11Keyboard;
struct LoupeImage;

// The screen the loupe is shown on; a width of 0 shows none.
struct LoupeScreen {
    int scale = 1;
    int width = 0;
    int height = 0;
};

struct ScreenPickResult {
    status_t status = B_ERROR; // B_OK (colour), B_CANCELED, B_ERROR (reason)
    rgb_color colour{};
    std::string reason;
};

class ScreenPicker {
public:
    ScreenPicker(XcbPort& port, xcb_window_t root, X11Keyboard* keyboard, LoupeScreen screen = {});
    ~ScreenPicker();
    ScreenPicker(const ScreenPicker&) = delete;
    ScreenPicker& operator=(const ScreenPicker&) = delete;

    // Takes the pointer and the keyboard. Anything but B_OK: nothing was
    // taken, and the result says why.
    ScreenPickResult start();
    bool active() const { return active_; }
    // An event while a pick runs; true when it was the picker's. done is
    // set when the pick ended with it.
    bool handle_event(const xcb_generic_event_t* event, std::optional<ScreenPickResult>* done);
    // Gives the pointer and keyboard back without an answer.
    void abandon();
    // Draws the loupe if anything changed since its last frame, and sends
    // it; true when it drew.
    bool draw_loupe();
    int zoom() const { return zoom_; }
    // The colour of the pixel the loupe boxed when it last drew; nothing
    // when the pointer is on no pixel of this screen.
    std::optional<rgb_color> boxed_colour() const { return boxed_; }

private:
    void release();
    std::optional<rgb_color> pixel_at(xcb_window_t root, int16_t x, int16_t y);
    xcb_cursor_t crosshair();
    void open_loupe();
    bool handle_key(const xcb_key_press_event_t& press, std::optional<ScreenPickResult>* done);
    void move_pointer(int dx, int dy);
    ScreenPickResult pick_at(xcb_window_t root, int16_t x, int16_t y);
    void put(const LoupeImage& image);

    XcbPort& port_;
    xcb_window_t root_;
    X11Keyboard* keyboard_;
    xcb_cursor_t crosshair_ = XCB_NONE;
    bool tried_cursor_ = false;
    bool active_ = false;
    // The press that ends the pick, answered at its release.
    std::optional<ScreenPickResult> ending_;
    xcb_button_t ending_button_ = 0;

    LoupeScreen screen_;
    std::optional<XcbPort::PointerPosition> pointer_; // on our root, as last heard
    xcb_window_t loupe_ = XCB_NONE;                   // while a pick runs
    xcb_gcontext_t loupe_gc_ = XCB_NONE;
    std::optional<std::pair<int, int>> loupe_at_; // where the loupe window was put
    bool loupe_stale_ = false;
    int zoom_;                        // kept from one pick to the next
    std::unique_ptr<LoupeFont> font_; // from a pick's first frame to its end
    std::optional<rgb_color> boxed_;
};
