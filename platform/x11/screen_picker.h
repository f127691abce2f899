// SPDX-License-Identifier: MIT
#pragma once

// Picking a colour anywhere on the screen: the pointer and the keyboard are
// taken on the root window with a crosshair; a primary press reads the pixel
// under the pointer, a secondary press or Escape cancels, and the release of
// that press ends the pick (so no window sees a release without its press).
// Display thread only.

#include "platform/support/rgb_color.h"
#include "platform/support/support.h"
#include "platform/x11/xcb_port.h"

#include <functional>
#include <optional>
#include <string>
#include <xcb/xcb.h>

class X11Keyboard;

struct ScreenPickResult {
    status_t status = B_ERROR; // B_OK (colour), B_CANCELED, B_ERROR (reason)
    rgb_color colour{};
    std::string reason;
};

class ScreenPicker {
public:
    ScreenPicker(XcbPort& port, xcb_window_t root, X11Keyboard* keyboard);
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

private:
    void release();
    std::optional<rgb_color> pixel_at(xcb_window_t root, int16_t x, int16_t y);

    XcbPort& port_;
    xcb_window_t root_;
    X11Keyboard* keyboard_;
    xcb_cursor_t crosshair_ = XCB_NONE;
    bool tried_cursor_ = false;
    bool active_ = false;
    // The press that ends the pick, answered at its release.
    std::optional<ScreenPickResult> ending_;
    xcb_button_t ending_button_ = 0;
};
