// SPDX-License-Identifier: MIT
#pragma once

// Dragging data out of one of our windows: the XDND source, and the pointer
// and keyboard grab that feed it the pointer's moves, the release and
// Escape. Runs on the display thread, fed like the other protocol parts.

#include "platform/display/deadlines.h"
#include "platform/x11/dnd/xdnd_source.h"
#include "platform/x11/selection/selection_owner.h"

#include <chrono>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

class X11Keyboard;

class X11DragOut : public DeadlineSource {
public:
    X11DragOut(XcbPort& port, const Atoms& atoms, xcb_window_t root, X11Keyboard& keyboard);
    ~X11DragOut();
    X11DragOut(const X11DragOut&) = delete;
    X11DragOut& operator=(const X11DragOut&) = delete;

    // Starts a drag of data from the press still held in window, whose time
    // is time. False (with a console line) when it cannot start.
    bool start(xcb_window_t window, SelectionData data, xcb_timestamp_t time);
    bool active() const { return source_ && source_->active(); }

    // True for the events that are the drag's alone: the moves and keys
    // while it runs, and the protocol's messages and requests. The release
    // that drops is handled and left for the window too (false).
    bool handle_event(const xcb_generic_event_t* event);
    std::optional<std::chrono::steady_clock::time_point> next_deadline() const override;
    void on_deadline(std::chrono::steady_clock::time_point now) override;

private:
    void ungrab(xcb_timestamp_t time);
    void ended(DragOutcome outcome);
    xcb_cursor_t drag_cursor();

    XcbPort& port_;
    Atoms atoms_;
    xcb_window_t root_;
    X11Keyboard& keyboard_;
    std::unique_ptr<XdndSource> source_;
    xcb_window_t window_ = XCB_WINDOW_NONE; // the source's own window
    bool grabbed_ = false;
    xcb_cursor_t cursor_ = XCB_CURSOR_NONE; // made at the first drag
};
