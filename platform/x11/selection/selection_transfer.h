// SPDX-License-Identifier: MIT
#pragma once

// One conversion of a selection into bytes, as a requester: ConvertSelection,
// then the reply read from a property of a fresh window of our own (INCR
// chunks included), bounded by max_transfer_bytes and by a deadline on every
// step. Each transfer has its own window, destroyed when it ends, so an owner
// that answers late writes to a window that no longer exists and can never
// mix its bytes into a later transfer.

#include "platform/x11/port/xcb_port.h"
#include "platform/x11/selection/incr_assembly.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <xcb/xcb.h>

enum class TransferStatus {
    received,  // the bytes arrived whole (they may still mean nothing to us)
    refused,   // no owner, or the owner cannot convert to the type asked for
    too_large, // over max_transfer_bytes: refused without reading the rest
    timed_out, // the owner did not answer in time, or went away
};

// How long an owner may take for each step (the reply, every INCR chunk),
// and for the whole of a transfer: an owner that keeps every step in time
// but dribbles its data a byte at a time must not hold it for ever.
inline constexpr std::chrono::milliseconds transfer_step_timeout{700};
inline constexpr std::chrono::milliseconds transfer_total_timeout{3000};

// A short phrase for console lines, e.g. "the source did not answer".
[[nodiscard]] const char* transfer_status_text(TransferStatus status);

class SelectionTransfer;

// For the holder of a transfer that may be under way (none when null): its
// deadline, and whether feeding it that deadline ended it.
[[nodiscard]] std::optional<std::chrono::steady_clock::time_point>
deadline_of(const std::unique_ptr<SelectionTransfer>& transfer);
[[nodiscard]] bool ended_by_deadline(const std::unique_ptr<SelectionTransfer>& transfer,
                                     std::chrono::steady_clock::time_point now);

class SelectionTransfer {
public:
    struct Result {
        TransferStatus status = TransferStatus::timed_out;
        xcb_atom_t type = XCB_ATOM_NONE; // the property's type as the owner set it
        std::uint8_t format = 0;         // 8, 16 or 32
        std::string bytes;
    };

    struct Request {
        xcb_atom_t selection = XCB_ATOM_NONE;
        xcb_atom_t target = XCB_ATOM_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        xcb_atom_t property = XCB_ATOM_NONE; // where the owner is to put the reply
        xcb_atom_t incr = XCB_ATOM_NONE;     // the interned "INCR"
        // When the transfer must be over, whatever its steps: by default
        // transfer_total_timeout after it starts.
        std::optional<std::chrono::steady_clock::time_point> until;
        // Given the reply's bytes as they are read, when set, instead of
        // the result; returns whether it wants more. Once it does not, the
        // rest is not read, only its size learnt (over max_transfer_bytes
        // the transfer is still refused whole).
        std::function<bool(std::string_view)> take;
    };

    // Creates the transfer's window and sends the ConvertSelection at once.
    SelectionTransfer(XcbPort& port, xcb_window_t root, const Request& request,
                      std::chrono::steady_clock::time_point now);
    ~SelectionTransfer();
    SelectionTransfer(const SelectionTransfer&) = delete;
    SelectionTransfer& operator=(const SelectionTransfer&) = delete;

    // SelectionNotify and PropertyNotify for this transfer's window, as they
    // arrive at `now`.
    bool handle_event(const xcb_generic_event_t* event,
                      std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    std::chrono::steady_clock::time_point deadline() const { return deadline_; }
    void on_deadline(std::chrono::steady_clock::time_point now);

    bool finished() const { return finished_; }
    xcb_atom_t target() const { return request_.target; }
    // Pre: finished().
    Result take_result() { return std::move(result_); }

private:
    void read_reply(std::chrono::steady_clock::time_point now);
    bool give(std::string_view bytes);
    void read_chunk(std::chrono::steady_clock::time_point now);
    void finish(TransferStatus status);

    XcbPort& port_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    Request request_;
    void next_step(std::chrono::steady_clock::time_point now);

    std::chrono::steady_clock::time_point until_;
    std::chrono::steady_clock::time_point deadline_;
    std::optional<IncrAssembly> incr_; // set once the owner has announced INCR
    bool finished_ = false;
    bool wants_more_ = true; // whether the bytes still go anywhere
    Result result_;
};
