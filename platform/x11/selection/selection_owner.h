// SPDX-License-Identifier: MIT
#pragma once

// Holds CLIPBOARD and PRIMARY for data given to it, and serves them: TARGETS,
// TIMESTAMP, UTF8_STRING, text/plain and STRING for text, application/x-color
// for a colour. Any other target is refused (property None). Data larger
// than one chunk goes out as INCR, each chunk bounded by a deadline, so a
// requester that vanishes mid-transfer is dropped, never waited for.
//
// Single-threaded, fed like XdndTarget: every event to handle_event(),
// on_deadline() once next_deadline() has passed.

#include "platform/display/deadlines.h"
#include "platform/x11/port/atoms.h"
#include "platform/x11/port/xcb_port.h"
#include "platform/x11/selection/drop_types.h"
#include "platform/x11/selection/selection_name.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

struct SelectionData {
    std::string text; // UTF-8; empty: no text targets
    std::optional<ColourChannels> colour;
};

// Data above this size is sent in INCR chunks of this size.
inline constexpr std::size_t selection_chunk_bytes = 64 * 1024;
// INCR transfers running at once; further large requests are refused.
inline constexpr std::size_t max_incr_transfers = 16;
// How long a requester may take to take each INCR chunk.
inline constexpr std::chrono::seconds selection_send_timeout{2};

class SelectionOwner : public DeadlineSource {
public:
    // Makes a hidden window of its own to own the selections with.
    SelectionOwner(XcbPort& port, const Atoms& atoms, xcb_window_t root);
    ~SelectionOwner();
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    // Takes the selection for data, with the timestamp of the user's action
    // that asked for it. False when the server gave it to another client.
    [[nodiscard]] bool own(SelectionName name, SelectionData data, xcb_timestamp_t time);
    void release(SelectionName name);
    // False once another client has taken the selection.
    bool owns(SelectionName name) const;
    // Called when another client takes a selection we held.
    void on_lost(std::function<void(SelectionName)> lost) { lost_ = std::move(lost); }
    // The hidden window that owns the selections.
    xcb_window_t window() const { return window_; }

    // SelectionRequest, SelectionClear, and PropertyNotify of INCR requesters.
    bool handle_event(const xcb_generic_event_t* event);
    std::optional<std::chrono::steady_clock::time_point> next_deadline() const override;
    void on_deadline(std::chrono::steady_clock::time_point now) override;

private:
    struct Held {
        bool owned = false;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        SelectionData data;
    };
    struct Outgoing {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::uint8_t format;
        std::vector<std::uint8_t> bytes;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point deadline;
    };

    void on_request(const xcb_selection_request_event_t& request);
    bool serve(const Held& held, xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    void on_property_deleted(const xcb_property_notify_event_t& event);
    void stop_watching(xcb_window_t requestor);
    Held& held(SelectionName name);
    const Held& held(SelectionName name) const;
    Held* held_for(xcb_atom_t selection);
    std::function<void(SelectionName)> lost_;
    xcb_atom_t atom_of(SelectionName name) const;
    xcb_window_t current_owner(xcb_atom_t selection);

    XcbPort& port_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    Atoms atoms_;
    std::size_t max_request_bytes_ = 0;
    Held clipboard_;
    Held primary_;
    Held xdnd_;
    std::vector<Outgoing> outgoing_;
};
