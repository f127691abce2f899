// SPDX-License-Identifier: MIT
#include "platform/x11/dnd/xdnd_target.h"

#include "platform/support/program_name.h"
#include "platform/support/uri_list.h"
#include "platform/x11/dnd/xdnd_message.h"
#include "platform/x11/selection/drop_type_atom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// More offered types than any real source sends; the rest are ignored.
constexpr std::uint32_t max_offered_types = 1024;

// The cast through int16_t restores the sign of a packed coordinate: 0xFFF6000A gives -10 here and
// 10 from low_16. Without it a pointer left of the root's origin would read as 65526.
std::int32_t high_16(std::uint32_t v) {
    return static_cast<std::int16_t>(v >> 16);
}
std::int32_t low_16(std::uint32_t v) {
    return static_cast<std::int16_t>(v & 0xFFFF);
}

} // namespace

// Sources look for XdndAware on a window before they send it anything, so setting the property is
// what opens the window to drags. From then on handle_event drives the object: enter picks a type,
// position answers with it, drop starts the transfer, and transfer_done delivers the content.
XdndTarget::XdndTarget(XcbPort& port, const Atoms& atoms, xcb_window_t root, xcb_window_t window,
                       DropHandler on_drop)
    : port_(port), root_(root), window_(window), on_drop_(std::move(on_drop)), atoms_(atoms),
      this_host_(this_host_name()) {
    port_.change_property(XCB_PROP_MODE_REPLACE, window_, atoms_[Atom::xdnd_aware], XCB_ATOM_ATOM,
                          32, 1, &xdnd_version);
    // xcb buffers requests, so without a flush the property could stay unseen by other programs
    // until something else is sent.
    port_.flush();
}

// transfer_ is set only between XdndDrop and its end, when the source is waiting for XdndFinished.
// It is told the drop was refused rather than left waiting; a drag that is merely hovering gets no
// message.
XdndTarget::~XdndTarget() {
    if (source_ != XCB_WINDOW_NONE && transfer_)
        send_to_source(atoms_[Atom::xdnd_finished], 0, 0, 0, 0);
}

void XdndTarget::set_window_origin(std::int32_t root_x, std::int32_t root_y) {
    origin_x_ = root_x;
    origin_y_ = root_y;
}

bool XdndTarget::handle_event(const xcb_generic_event_t* event) {
    // The top bit of response_type marks events made with SendEvent, as client messages from other
    // programs are, so it is masked off before comparing.
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        const auto& message = *reinterpret_cast<const xcb_client_message_event_t*>(event);
        // The handlers read data32, which is only meaningful for format 32.
        if (message.window != window_ || message.format != 32)
            return false;
        const xcb_atom_t type = message.type;
        if (type == atoms_[Atom::xdnd_enter])
            on_enter(message);
        else if (type == atoms_[Atom::xdnd_position])
            on_position(message);
        else if (type == atoms_[Atom::xdnd_leave])
            on_leave(message);
        else if (type == atoms_[Atom::xdnd_drop])
            on_drop(message);
        else
            return false;
        return true;
    }
    if (transfer_ && transfer_->handle_event(event)) {
        // A transfer counts as finished whether it succeeded or failed; transfer_done sorts that
        // out. It also destroys the transfer, which must not be touched afterwards.
        if (transfer_->finished())
            transfer_done();
        return true;
    }
    return false;
}

std::optional<std::chrono::steady_clock::time_point> XdndTarget::next_deadline() const {
    return deadline_of(transfer_);
}

void XdndTarget::on_deadline(std::chrono::steady_clock::time_point now) {
    if (ended_by_deadline(transfer_, now))
        transfer_done();
}

void XdndTarget::on_enter(const xcb_client_message_event_t& message) {
    // l[0] is the source's window. The top byte of l[1] is its version and bit 0 says the types
    // are in XdndTypeList rather than in l[2] to l[4]: 0x05000001 means version 5 with a list.
    const std::uint32_t* l = message.data.data32;
    // A new drag means the user has moved on: a drop still waiting for its
    // data is given up (its transfer window goes, so late data cannot reach
    // the new drop). X reuses the window ids of clients that have gone, so
    // the old source is told only when it is not the new one's window.
    if (transfer_ && l[0] != source_)
        send_to_source(atoms_[Atom::xdnd_finished], 0, 0, 0, 0);
    reset();
    const std::uint32_t version = l[1] >> 24;
    // source_ is still empty after the reset, so the later messages of a source that is too old
    // are ignored as well.
    if (version < oldest_xdnd_version)
        return;
    source_ = l[0];
    // Both sides speak the lower version: a source announcing 6 is handled as 5.
    version_ = std::min(version, xdnd_version);

    std::vector<xcb_atom_t> offered;
    if ((l[1] & 1) != 0) {
        const std::optional<PropertyReply> reply = port_.get_property(
            false, source_, atoms_[Atom::xdnd_type_list], XCB_ATOM_ATOM, 0, max_offered_types);
        if (reply && reply->format == 32) {
            // The value's size is in bytes and an atom takes four, so 18 bytes would give 4 atoms
            // and the odd tail is left out. If the list can't be read, offered stays empty and the
            // drag is refused.
            offered.resize(reply->value.size() / 4);
            std::memcpy(offered.data(), reply->value.data(), offered.size() * 4);
        }
    } else {
        offered.assign(l + 2, l + 5);
    }
    std::vector<DropType> ours;
    // Unused slots in the message are 0, the same as XCB_ATOM_NONE. A type without an atom must
    // therefore be skipped, or it would match an empty slot.
    for (const DropType type : all_drop_types)
        if (const xcb_atom_t atom = drop_type_atom(atoms_, type);
            atom != XCB_ATOM_NONE &&
            std::find(offered.begin(), offered.end(), atom) != offered.end())
            ours.push_back(type);
    chosen_ = best_drop_type(ours);
}

void XdndTarget::on_position(const xcb_client_message_event_t& message) {
    const std::uint32_t* l = message.data.data32;
    // Positions are ignored once the drop is being fetched, so root_x_ and root_y_ keep the point
    // where it was dropped.
    if (source_ == XCB_WINDOW_NONE || l[0] != source_ || transfer_)
        return;
    root_x_ = high_16(l[2]);
    root_y_ = low_16(l[2]);
    // Bit 1: keep sending positions; the empty rectangle asks for every move.
    const std::uint32_t flags = (chosen_ ? 1u : 0u) | 2u;
    send_to_source(atoms_[Atom::xdnd_status], flags, 0, 0,
                   chosen_ ? atoms_[Atom::xdnd_action_copy] : xcb_atom_t{XCB_ATOM_NONE});
}

void XdndTarget::on_leave(const xcb_client_message_event_t& message) {
    // A leave after the drop must not reset anything, as that would discard the transfer without
    // an XdndFinished.
    if (source_ != XCB_WINDOW_NONE && message.data.data32[0] == source_ && !transfer_)
        reset();
}

void XdndTarget::on_drop(const xcb_client_message_event_t& message) {
    const std::uint32_t* l = message.data.data32;
    if (source_ == XCB_WINDOW_NONE || l[0] != source_ || transfer_)
        return;
    // Nothing we take was offered, so the refusal goes out at once and no data is requested.
    if (!chosen_) {
        finish_drop(false);
        return;
    }
    SelectionTransfer::Request request;
    request.selection = atoms_[Atom::xdnd_selection];
    request.target = drop_type_atom(atoms_, *chosen_);
    request.time = l[2];
    request.property = atoms_[Atom::xdnd_drop_data];
    request.incr = atoms_[Atom::incr];
    // The collector has to exist before the transfer starts, because take feeds it each piece.
    // Capturing this is sound as the class cannot be copied and reset() drops the transfer before
    // the collector.
    collector_.emplace(*chosen_, this_host_);
    request.take = [this](std::string_view bytes) { return collector_->add(bytes); };
    transfer_ = std::make_unique<SelectionTransfer>(port_, root_, request,
                                                    std::chrono::steady_clock::now());
}

// Everything needed later is copied out first, because finish_drop ends in reset(), which clears
// the type, the position and the collector. The source gets its answer before the handler runs, so
// it does not wait for the application, and the handler finds the target idle.
void XdndTarget::transfer_done() {
    SelectionTransfer::Result result = transfer_->take_result();
    transfer_.reset();
    const DropType type = *chosen_;
    XdndDrop dropped;
    if (result.status == TransferStatus::received)
        dropped.content = collector_->finish();
    // Bytes that arrived in full but yielded nothing are refused too, just like a failed transfer.
    const bool usable = !dropped.content.empty();
    dropped.root_x = root_x_;
    dropped.root_y = root_y_;
    dropped.x = root_x_ - origin_x_;
    dropped.y = root_y_ - origin_y_;
    finish_drop(usable);
    if (result.status != TransferStatus::received) {
        std::printf("%s: drop refused: %s\n", program_name(), transfer_status_text(result.status));
        return;
    }
    if (!usable) {
        std::printf("%s: drop ignored: nothing usable in the dropped %s\n", program_name(),
                    std::string(drop_type_name(type)).c_str());
        return;
    }
    if (on_drop_)
        on_drop_(std::move(dropped));
}

// The message needs source_ and version_, so it goes out before the reset. The action is named
// only from version 5 on.
void XdndTarget::finish_drop(bool accepted) {
    send_to_source(atoms_[Atom::xdnd_finished], accepted ? 1u : 0u,
                   accepted && version_ >= 5 ? atoms_[Atom::xdnd_action_copy]
                                             : xcb_atom_t{XCB_ATOM_NONE},
                   0, 0);
    reset();
}

// l1 to l4 are the data words after the first. source_ must still be set, so callers send before
// they reset.
void XdndTarget::send_to_source(xcb_atom_t type, std::uint32_t l1, std::uint32_t l2,
                                std::uint32_t l3, std::uint32_t l4) {
    send_xdnd_message(port_, source_, type, window_, {l1, l2, l3, l4});
}

// Ends the drag and leaves the target ready for the next XdndEnter. The window origin is kept,
// since it belongs to the window and not to the drag.
void XdndTarget::reset() {
    source_ = XCB_WINDOW_NONE;
    version_ = 0;
    root_x_ = root_y_ = 0;
    chosen_.reset();
    transfer_.reset();
    collector_.reset();
}
