// SPDX-License-Identifier: MIT
#include "platform/x11/dnd/xdnd_source.h"

#include "platform/x11/dnd/xdnd_message.h"

#include <algorithm>
#include <cstring>

namespace {

// Windows nest a few levels under a window manager's frames; no more.
constexpr int max_depth = 16;

} // namespace

XdndSource::XdndSource(XcbPort& port, const Atoms& atoms, xcb_window_t root,
                       xcb_window_t own_window, FinishHandler on_finish)
    : port_(port), root_(root), own_window_(own_window), on_finish_(std::move(on_finish)),
      owner_(port, atoms, root), atoms_(atoms) {}

XdndSource::~XdndSource() {
    // The finish handler is not called from here; the target is told to let go and the selection
    // is released.
    if (active_) {
        leave_target();
        owner_.release(SelectionName::xdnd);
    }
}

bool XdndSource::begin(SelectionData data, xcb_timestamp_t time) {
    if (active_)
        return false;
    offered_.clear();
    if (data.colour)
        offered_.push_back(atoms_[Atom::x_color]);
    if (!data.text.empty())
        offered_.insert(offered_.end(),
                        {atoms_[Atom::utf8_string], atoms_[Atom::text_plain], XCB_ATOM_STRING});
    // An empty offer stops before the selection is claimed. The list of types is built first
    // because data is moved away here.
    if (offered_.empty() || !owner_.own(SelectionName::xdnd, std::move(data), time))
        return false;
    // The full list goes on the window that the messages name as their source, where a target
    // looks when XdndEnter cannot hold all the types.
    port_.change_property(XCB_PROP_MODE_REPLACE, owner_.window(), atoms_[Atom::xdnd_type_list],
                          XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(offered_.size()),
                          offered_.data());
    port_.flush();
    active_ = true;
    time_ = time;
    target_ = XCB_WINDOW_NONE;
    awaiting_status_ = position_pending_ = accepted_ = released_ = dropped_ = false;
    deadline_.reset();
    return true;
}

void XdndSource::motion(std::int16_t root_x, std::int16_t root_y, xcb_timestamp_t time) {
    if (!active_ || released_ || dropped_)
        return;
    root_x_ = root_x;
    root_y_ = root_y;
    time_ = time;
    const Found found = find_target(root_x, root_y);
    // Crossing into another window sends XdndLeave before XdndEnter and, through leave_target(),
    // forgets the old target's acceptance and any wait for its status.
    if (found.window != target_) {
        leave_target();
        target_ = found.window;
        target_version_ = found.version;
        if (target_ != XCB_WINDOW_NONE) {
            // The version goes in the top byte, and bit 0 says there are more than three types.
            // Text with a colour offers four, so version 5 gives 0x05000001 and STRING is found
            // only in the type list.
            std::uint32_t l1 = target_version_ << 24;
            if (offered_.size() > 3)
                l1 |= 1;
            std::uint32_t types[3] = {};
            std::copy_n(offered_.begin(), std::min<std::size_t>(3, offered_.size()), types);
            send(target_, atoms_[Atom::xdnd_enter], l1, types[0], types[1], types[2]);
        }
    }
    if (target_ == XCB_WINDOW_NONE)
        return;
    // One position is out at a time. Moves made meanwhile only update the coordinates, so the next
    // position carries the newest point.
    if (awaiting_status_)
        position_pending_ = true;
    else
        send_position();
}

void XdndSource::release(xcb_timestamp_t time) {
    if (!active_ || released_ || dropped_)
        return;
    time_ = time;
    if (target_ == XCB_WINDOW_NONE) {
        finish(DragOutcome::refused);
        return;
    }
    // accepted_ still tells of an earlier position here, so the decision is left to the status in
    // handle_event() or to the deadline.
    if (awaiting_status_) {
        // The drop follows the status of the last position.
        released_ = true;
        return;
    }
    drop_now();
}

void XdndSource::cancel() {
    if (!active_)
        return;
    leave_target();
    finish(DragOutcome::cancelled);
}

bool XdndSource::handle_event(const xcb_generic_event_t* event) {
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        const auto& message = *reinterpret_cast<const xcb_client_message_event_t*>(event);
        // Targets answer to the window given as the sender, which is the owner's and not
        // own_window_.
        if (message.window != owner_.window() || message.format != 32)
            return false;
        const std::uint32_t* l = message.data.data32;
        if (message.type == atoms_[Atom::xdnd_status]) {
            // An answer from a window already left, or one that is not being waited for, changes
            // nothing but is still consumed.
            if (active_ && l[0] == target_ && awaiting_status_) {
                awaiting_status_ = false;
                deadline_.reset();
                accepted_ = (l[1] & 1) != 0;
                if (released_) {
                    released_ = false;
                    drop_now();
                } else if (position_pending_) {
                    send_position();
                }
            }
            return true;
        }
        if (message.type == atoms_[Atom::xdnd_finished]) {
            if (active_ && dropped_ && l[0] == target_) {
                // Bit 0 reports success only from version 5 on; an older target's XdndFinished is
                // taken as success.
                const bool taken = target_version_ < 5 || (l[1] & 1) != 0;
                target_ = XCB_WINDOW_NONE;
                finish(taken ? DragOutcome::dropped : DragOutcome::refused);
            }
            return true;
        }
        return false;
    }
    return owner_.handle_event(event);
}

std::optional<std::chrono::steady_clock::time_point> XdndSource::next_deadline() const {
    const auto owner = owner_.next_deadline();
    if (!deadline_)
        return owner;
    if (!owner)
        return deadline_;
    return std::min(*deadline_, *owner);
}

void XdndSource::on_deadline(std::chrono::steady_clock::time_point now) {
    owner_.on_deadline(now);
    if (!active_ || !deadline_ || now < *deadline_)
        return;
    deadline_.reset();
    // A target that was sent XdndDrop gets no XdndLeave after it; one whose status was still
    // awaited does.
    if (dropped_ || released_) {
        // The target went quiet: the drag cannot end any other way.
        if (!dropped_)
            leave_target();
        target_ = XCB_WINDOW_NONE;
        finish(DragOutcome::timed_out);
        return;
    }
    // A status that never came: stop waiting for it, keep dragging.
    awaiting_status_ = false;
    // An earlier yes no longer counts: a release with no newer position sent is refused.
    accepted_ = false;
    if (position_pending_)
        send_position();
}

// Walks down from the root through the child under the point at each level and takes the first
// that announces a usable version. A child without the property, such as a window manager's frame,
// is searched further.
XdndSource::Found XdndSource::find_target(std::int16_t root_x, std::int16_t root_y) {
    xcb_window_t window = root_;
    for (int depth = 0; depth < max_depth; ++depth) {
        const xcb_window_t child = port_.child_at(root_, window, root_x, root_y);
        if (child == XCB_WINDOW_NONE)
            return {};
        // Ends the walk here, so the application's own child windows are no target either.
        if (child == own_window_)
            return {};
        const std::optional<PropertyReply> aware_reply =
            port_.get_property(false, child, atoms_[Atom::xdnd_aware], XCB_ATOM_ATOM, 0, 1);
        std::uint32_t version = 0;
        // A reply of the wrong format or size leaves version at 0, which counts as not aware.
        if (aware_reply && aware_reply->format == 32 && aware_reply->value.size() >= 4)
            std::memcpy(&version, aware_reply->value.data(), sizeof version);
        // The lower of the two versions is used: 7 gives 5 and 4 stays 4, while 2 is too old and
        // the walk goes deeper.
        if (version >= oldest_xdnd_version)
            return {child, std::min(version, xdnd_version)};
        window = child;
    }
    return {};
}

void XdndSource::send(xcb_window_t to, xcb_atom_t type, std::uint32_t l1, std::uint32_t l2,
                      std::uint32_t l3, std::uint32_t l4) {
    send_xdnd_message(port_, to, type, owner_.window(), {l1, l2, l3, l4});
}

void XdndSource::send_position() {
    position_pending_ = false;
    awaiting_status_ = true;
    deadline_ = std::chrono::steady_clock::now() + drag_answer_timeout;
    // x goes in the high half and y in the low: 50 and 60 give 0x0032003C. The 16-bit casts come
    // first so that a y of -1 becomes 0xFFFF and does not overwrite x.
    const std::uint32_t where =
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(root_x_)) << 16) |
        static_cast<std::uint16_t>(root_y_);
    send(target_, atoms_[Atom::xdnd_position], 0, where, time_, atoms_[Atom::xdnd_action_copy]);
}

void XdndSource::leave_target() {
    if (target_ != XCB_WINDOW_NONE)
        send(target_, atoms_[Atom::xdnd_leave], 0, 0, 0, 0);
    target_ = XCB_WINDOW_NONE;
    awaiting_status_ = position_pending_ = accepted_ = false;
    deadline_.reset();
}

void XdndSource::drop_now() {
    if (!accepted_) {
        leave_target();
        finish(DragOutcome::refused);
        return;
    }
    // From here motion() and release() do nothing; the drag waits for XdndFinished or the
    // deadline.
    dropped_ = true;
    deadline_ = std::chrono::steady_clock::now() + drag_answer_timeout;
    send(target_, atoms_[Atom::xdnd_drop], 0, time_, 0, 0);
}

// The state is cleared and the selection released before the handler runs, so the handler sees
// active() false. No member is touched after it.
void XdndSource::finish(DragOutcome outcome) {
    active_ = false;
    released_ = dropped_ = false;
    deadline_.reset();
    owner_.release(SelectionName::xdnd);
    if (on_finish_)
        on_finish_(outcome);
}
