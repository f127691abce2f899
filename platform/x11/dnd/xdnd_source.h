// SPDX-License-Identifier: MIT
#pragma once

// Drags data out of the application as an XDND (version 5) source: XdndEnter,
// XdndPosition and XdndDrop toward the XdndAware window under the pointer,
// the data served under XdndSelection (application/x-color for a colour;
// UTF8_STRING, text/plain and STRING for text).
//
// The caller grabs the pointer when a drag starts and feeds its motion and
// release here. Every wait is bounded: a target that never answers the
// status or never finishes ends the drag as timed_out.
//
// Single-threaded, fed like XdndTarget.

#include "platform/x11/selection/selection_owner.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

enum class DragOutcome {
    dropped,   // the target took the data
    refused,   // released over no target, or the target would not take it
    cancelled, // cancel() before the release
    timed_out, // the target stopped answering
};

// How long a target may take to answer a position or to finish a drop.
inline constexpr std::chrono::milliseconds drag_answer_timeout{1500};

class XdndSource {
public:
    using FinishHandler = std::function<void(DragOutcome)>;

    // Drags over own_window (the application's own top-level) are offered to
    // nobody, so that dropping back onto it changes nothing.
    XdndSource(XcbPort& port, const Atoms& atoms, xcb_window_t root, xcb_window_t own_window,
               FinishHandler on_finish);
    ~XdndSource();
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    // Starts a drag of the data; false when XdndSelection could not be taken
    // or a drag is already running.
    [[nodiscard]] bool begin(SelectionData data, xcb_timestamp_t time);
    // The pointer's root position while the drag runs.
    void motion(std::int16_t root_x, std::int16_t root_y, xcb_timestamp_t time);
    // The button went up: drop where the pointer is, if the target accepted.
    void release(xcb_timestamp_t time);
    // Escape: leaves the target, ends the drag as cancelled.
    void cancel();
    bool active() const { return active_; }
    // The XdndAware window the pointer is over, or none.
    xcb_window_t target() const { return target_; }

    bool handle_event(const xcb_generic_event_t* event);
    std::optional<std::chrono::steady_clock::time_point> next_deadline() const;
    void on_deadline(std::chrono::steady_clock::time_point now);

private:
    struct Found {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::uint32_t version = 0;
    };
    Found find_target(std::int16_t root_x, std::int16_t root_y);
    void send(xcb_window_t to, xcb_atom_t type, std::uint32_t l1, std::uint32_t l2,
              std::uint32_t l3, std::uint32_t l4);
    void send_position();
    void leave_target();
    void drop_now();
    void finish(DragOutcome outcome);

    XcbPort& port_;
    xcb_window_t root_;
    xcb_window_t own_window_;
    FinishHandler on_finish_;
    SelectionOwner owner_;
    Atoms atoms_;
    std::vector<xcb_atom_t> offered_;

    bool active_ = false;
    xcb_window_t target_ = XCB_WINDOW_NONE;
    std::uint32_t target_version_ = 0;
    std::int16_t root_x_ = 0;
    std::int16_t root_y_ = 0;
    xcb_timestamp_t time_ = XCB_CURRENT_TIME;
    bool awaiting_status_ = false;  // a position is out, its status not yet back
    bool position_pending_ = false; // the pointer moved meanwhile
    bool accepted_ = false;
    bool released_ = false; // the drop waits for the status
    bool dropped_ = false;  // XdndDrop sent, XdndFinished awaited
    std::optional<std::chrono::steady_clock::time_point> deadline_;
};
