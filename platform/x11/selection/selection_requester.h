// SPDX-License-Identifier: MIT
#pragma once

// Reads CLIPBOARD or PRIMARY as a requester: TARGETS first, then the best
// colour or text type we take (ranked as for drops) and the file list, when
// offered, each step bounded by max_transfer_bytes and transfer_step_timeout
// and the read as a whole by transfer_total_timeout. The result always comes
// back through the callback, exactly once per request, also when there is
// no owner or it never answers (requests merged while waiting share one
// result).
//
// Single-threaded, fed like XdndTarget.

#include "platform/display/deadlines.h"
#include "platform/x11/selection/drop_types.h"
#include "platform/x11/selection/selection_owner.h"
#include "platform/x11/selection/selection_transfer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

struct SelectionResult {
    SelectionName name = SelectionName::clipboard;
    TransferStatus status = TransferStatus::refused;
    TransferContent content; // empty unless status is received
};

class SelectionRequester : public DeadlineSource {
public:
    using ResultHandler = std::function<void(SelectionResult)>;

    SelectionRequester(XcbPort& port, const Atoms& atoms, xcb_window_t root,
                       ResultHandler on_result);
    ~SelectionRequester();
    SelectionRequester(const SelectionRequester&) = delete;
    SelectionRequester& operator=(const SelectionRequester&) = delete;

    // Starts reading the selection; time is that of the user's action. A
    // request made while another runs waits for it to end; one for a
    // selection that is already waiting is merged into that one (a single
    // result for both). One for the selection being read, made after another
    // program has taken it, starts that read again from its new owner: what
    // the old owner still sends is wanted no more.
    void request(SelectionName name, xcb_timestamp_t time);

    bool handle_event(const xcb_generic_event_t* event);
    std::optional<std::chrono::steady_clock::time_point> next_deadline() const override;
    void on_deadline(std::chrono::steady_clock::time_point now) override;

private:
    struct Pending {
        SelectionName name;
        xcb_timestamp_t time;
    };
    void ask(xcb_atom_t target);
    void start_next();
    void start_front();
    void step_done();
    void ask_next_type();
    xcb_window_t owner_of(SelectionName name) const;
    void deliver(TransferStatus status, TransferContent content);

    XcbPort& port_;
    xcb_window_t root_;
    ResultHandler on_result_;
    Atoms atoms_;
    std::vector<Pending> queue_;
    std::unique_ptr<SelectionTransfer> transfer_;
    // The read under way (the queue's front): its owner when it started,
    // when it must be over, the types still to ask for, what came so far,
    // and the first failure of a step.
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    std::chrono::steady_clock::time_point until_;
    std::vector<DropType> plan_;
    std::optional<DropType> asked_; // the data step's type; nothing while asking TARGETS
    TransferContent gathered_;
    TransferStatus failure_ = TransferStatus::refused;
    std::optional<ContentCollector> collector_; // what the data step keeps
    std::vector<DropType> offered_;             // ours among the owner's TARGETS
    std::string this_host_;
};
