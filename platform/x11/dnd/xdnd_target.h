// SPDX-License-Identifier: MIT
#pragma once

// The XDND (version 5) drop target of one top-level window, on plain xcb.
//
// Takes text/uri-list, application/x-color, text/plain;charset=utf-8,
// UTF8_STRING, text/plain and STRING; XdndStatus accepts (XdndActionCopy)
// only while the source offers one of them. The dropped data is fetched with
// a SelectionTransfer: bounded at max_transfer_bytes (a larger drop is
// refused, never cut) and at transfer_step_timeout per step, so a source that
// vanishes or never answers leaves the target idle well within a second, and
// a new drag (XdndEnter) gives up a drop still waiting for its data.
//
// Single-threaded: call everything on the thread that reads the connection.
// Feed it every event (handle_event says whether it was ours) and call
// on_deadline() when next_deadline() has passed. X errors caused by requests
// to a source that has gone (BadWindow) arrive in the caller's event stream;
// they are harmless and may be ignored.

#include "platform/display/deadlines.h"
#include "platform/x11/port/atoms.h"
#include "platform/x11/selection/drop_types.h"
#include "platform/x11/selection/selection_transfer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

// One delivered drop. The display makes it the window's one drop message as
// drops have always arrived: each text through DropParts::add_text (it lands
// under "text/plain"), each file through DropParts::add_file ("refs"), in
// order; a colour becomes the colour message.
struct XdndDrop {
    TransferContent content; // never empty
    std::int32_t x = 0;      // window coordinates: root position minus the origin
    std::int32_t y = 0;      //   given to set_window_origin(), in device pixels
    std::int32_t root_x = 0; // where the pointer was on the root window
    std::int32_t root_y = 0;
};

class XdndTarget : public DeadlineSource {
public:
    // Called once for each drop that delivered something usable. Drops that
    // fail (too large, no answer, nothing usable) print one line instead.
    using DropHandler = std::function<void(XdndDrop)>;

    // Marks `window` XdndAware (version 5). root is the window's root.
    XdndTarget(XcbPort& port, const Atoms& atoms, xcb_window_t root, xcb_window_t window,
               DropHandler on_drop);
    ~XdndTarget();
    XdndTarget(const XdndTarget&) = delete;
    XdndTarget& operator=(const XdndTarget&) = delete;

    // The root position of the window's top-left content pixel; keep it up to
    // date from ConfigureNotify so drop positions are in window coordinates.
    void set_window_origin(std::int32_t root_x, std::int32_t root_y);

    // Xdnd* client messages to the window, and the drop transfer's events.
    bool handle_event(const xcb_generic_event_t* event);
    std::optional<std::chrono::steady_clock::time_point> next_deadline() const override;
    void on_deadline(std::chrono::steady_clock::time_point now) override;

private:
    void on_enter(const xcb_client_message_event_t& message);
    void on_position(const xcb_client_message_event_t& message);
    void on_leave(const xcb_client_message_event_t& message);
    void on_drop(const xcb_client_message_event_t& message);
    void transfer_done();
    void send_to_source(xcb_atom_t type, std::uint32_t l1, std::uint32_t l2, std::uint32_t l3,
                        std::uint32_t l4);
    void finish_drop(bool accepted);
    void reset();

    XcbPort& port_;
    xcb_window_t root_;
    xcb_window_t window_;
    DropHandler on_drop_;
    Atoms atoms_;
    std::string this_host_;
    std::int32_t origin_x_ = 0;
    std::int32_t origin_y_ = 0;

    // The drag in progress.
    xcb_window_t source_ = XCB_WINDOW_NONE;
    std::uint32_t version_ = 0;
    std::optional<DropType> chosen_;
    std::int32_t root_x_ = 0;
    std::int32_t root_y_ = 0;
    std::optional<ContentCollector> collector_; // what the drop keeps of its data
    std::unique_ptr<SelectionTransfer> transfer_;
};
