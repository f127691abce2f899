// SPDX-License-Identifier: MIT
#pragma once

// A top-level window that behaves as a good X11 citizen: the ICCCM and EWMH
// properties a window manager and desktop tools read, set before it is first
// mapped.

#include "platform/x11/window/x11_connection.h"

#include <cstdint>
#include <string>
#include <vector>

struct X11WindowParams {
    int x = 0; // where the content area's top-left corner goes on the root window
    int y = 0;
    int width = 1;
    int height = 1;
    std::string title;
    std::string wm_class; // instance and class name alike
    bool resizable = false;
    std::vector<std::uint32_t> icons; // _NET_WM_ICON items
};

// Events a top-level window of ours listens to. Pointer motion only while a
// button is held (a press in the cells, on a button, the start of a drag
// out): nothing in the window follows a pointer that only passes over it,
// so hovering wakes no thread. Grabs (a drag out, the picker) ask for
// motion in their own event mask.
inline constexpr uint32_t window_event_mask =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
    XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_BUTTON_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
    XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;
// A pop-up menu highlights the item under the pointer, button held or not,
// also when its grab could not be taken.
inline constexpr uint32_t popup_event_mask =
    (window_event_mask & ~uint32_t{XCB_EVENT_MASK_BUTTON_MOTION}) | XCB_EVENT_MASK_POINTER_MOTION;

// Creates the window, unmapped, with its properties set.
xcb_window_t create_top_level(const X11Connection& connection, const X11WindowParams& params);

// A pop-up (a menu): override-redirect, so no window manager frames or
// moves it; unmapped. Only x, y, width and height of params are used.
xcb_window_t create_popup(const X11Connection& connection, const X11WindowParams& params);

// _MOTIF_WM_HINTS for the window: the five items (flags, functions,
// decorations, input mode, status). A fixed-size window offers neither
// resizing nor maximising.
std::vector<uint32_t> motif_hints(bool resizable);
