// SPDX-License-Identifier: MIT
#include "platform/x11/selection/selection_transfer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Enough 32-bit units to see one byte past the limit, so that a larger
// property shows as bytes_after > 0 and is refused without being read.
constexpr std::uint32_t read_units = max_transfer_bytes / 4 + 1;

// What a reply or an INCR chunk is read in when it need not be kept whole:
// a text's start, or the first files of a URI list, in one round trip, and
// never more than this held at once however large the owner's chunks.
constexpr std::uint32_t piece_units = 64 * 1024 / 4;

struct PropertyValue {
    bool ok = false;
    bool over_limit = false;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;
    std::string bytes;
    std::size_t after = 0; // bytes of the property beyond those read
};

// `units` 32-bit units of the property from `offset` (in units); deleted
// when `remove` and read to its end.
PropertyValue read_property(XcbPort& port, xcb_window_t window, xcb_atom_t property,
                            std::uint32_t offset, std::uint32_t units, bool remove) {
    PropertyValue value;
    std::optional<PropertyReply> reply =
        port.get_property(remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, units);
    if (!reply)
        return value;
    value.ok = true;
    value.type = reply->type;
    value.format = reply->format;
    value.after = reply->bytes_after;
    value.bytes = std::move(reply->value);
    return value;
}

// Reads and deletes the property (X deletes only what was read whole).
PropertyValue take_property(XcbPort& port, xcb_window_t window, xcb_atom_t property) {
    PropertyValue value = read_property(port, window, property, 0, read_units, true);
    if (value.after > 0 || value.bytes.size() > max_transfer_bytes) {
        value.over_limit = true;
        value.bytes.clear();
    }
    return value;
}

} // namespace

const char* transfer_status_text(TransferStatus status) {
    switch (status) {
    case TransferStatus::received:
        return "received";
    case TransferStatus::refused:
        return "the source has nothing of a type we take";
    case TransferStatus::too_large:
        return "more than 1 MiB of data";
    case TransferStatus::timed_out:
        return "the source did not answer";
    }
    return "";
}

std::optional<std::chrono::steady_clock::time_point>
deadline_of(const std::unique_ptr<SelectionTransfer>& transfer) {
    if (transfer)
        return transfer->deadline();
    return std::nullopt;
}

bool ended_by_deadline(const std::unique_ptr<SelectionTransfer>& transfer,
                       std::chrono::steady_clock::time_point now) {
    if (!transfer)
        return false;
    transfer->on_deadline(now);
    return transfer->finished();
}

SelectionTransfer::SelectionTransfer(XcbPort& port, xcb_window_t root, const Request& request,
                                     std::chrono::steady_clock::time_point now)
    : port_(port), request_(request), until_(request.until.value_or(now + transfer_total_timeout)) {
    next_step(now);
    window_ = port_.create_hidden_window(root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    port_.convert_selection(window_, request_.selection, request_.target, request_.property,
                            request_.time);
    port_.flush();
}

SelectionTransfer::~SelectionTransfer() {
    if (window_ != XCB_WINDOW_NONE) {
        port_.destroy_window(window_);
        port_.flush();
    }
}

bool SelectionTransfer::handle_event(const xcb_generic_event_t* event,
                                     std::chrono::steady_clock::time_point now) {
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (window_ == XCB_WINDOW_NONE || notify->requestor != window_)
            return false;
        if (finished_ || incr_)
            return true;
        if (notify->property == XCB_ATOM_NONE)
            finish(TransferStatus::refused);
        else
            read_reply(now);
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (window_ == XCB_WINDOW_NONE || notify->window != window_)
            return false;
        if (!finished_ && incr_ && notify->atom == request_.property &&
            notify->state == XCB_PROPERTY_NEW_VALUE)
            read_chunk(now);
        return true;
    }
    default:
        return false;
    }
}

void SelectionTransfer::on_deadline(std::chrono::steady_clock::time_point now) {
    if (!finished_ && now >= deadline_)
        finish(TransferStatus::timed_out);
}

void SelectionTransfer::read_reply(std::chrono::steady_clock::time_point now) {
    // Kept in the result, the reply is read whole; handed on, piece by
    // piece for as long as more is wanted.
    const bool whole = !request_.take;
    PropertyValue value =
        whole ? take_property(port_, window_, request_.property)
              : read_property(port_, window_, request_.property, 0, piece_units, false);
    if (!value.ok) {
        finish(TransferStatus::refused);
        return;
    }
    if (value.over_limit || value.bytes.size() + value.after > max_transfer_bytes) {
        finish(TransferStatus::too_large);
        return;
    }
    if (value.type == request_.incr && request_.incr != XCB_ATOM_NONE) {
        // The owner announces a lower bound of the size; deleting the
        // property asks for the first chunk.
        if (!whole)
            port_.delete_property(window_, request_.property);
        std::uint32_t announced = 0;
        if (value.bytes.size() >= sizeof announced)
            std::memcpy(&announced, value.bytes.data(), sizeof announced);
        incr_.emplace(announced);
        if (incr_->state() == IncrAssembly::Step::too_large) {
            finish(TransferStatus::too_large);
            return;
        }
        next_step(now);
        port_.flush();
        return;
    }
    result_.type = value.type;
    result_.format = value.format;
    std::size_t offset = value.bytes.size();
    bool more = give(value.bytes);
    while (more && value.after > 0) {
        value = read_property(port_, window_, request_.property,
                              static_cast<std::uint32_t>(offset / 4), piece_units, false);
        if (!value.ok || value.bytes.empty())
            break;
        offset += value.bytes.size();
        more = give(value.bytes);
    }
    if (!whole)
        port_.delete_property(window_, request_.property);
    finish(TransferStatus::received);
}

bool SelectionTransfer::give(std::string_view bytes) {
    if (!wants_more_ || bytes.empty())
        return wants_more_;
    if (request_.take)
        wants_more_ = request_.take(bytes);
    else
        result_.bytes.append(bytes);
    return wants_more_;
}

void SelectionTransfer::read_chunk(std::chrono::steady_clock::time_point now) {
    // However large an owner makes its chunks, a chunk is read a piece at a
    // time, each piece handed on before the next is asked for; once no more
    // is wanted, the pieces between are not read at all, only the chunk's
    // end. Every read asks for the delete, which X carries out only with
    // the read that reaches the end: what an owner appends meanwhile (a
    // chunk written as Replace then Append) is still counted towards the
    // limit, and never deleted unread.
    std::size_t offset = 0; // bytes of the chunk before the next read
    std::size_t size = 0;   // the chunk's size as last seen
    for (;;) {
        const PropertyValue value =
            read_property(port_, window_, request_.property, static_cast<std::uint32_t>(offset / 4),
                          piece_units, true);
        if (!value.ok || value.type == XCB_ATOM_NONE) {
            // A notice may outlive what it announced: an owner that writes
            // a chunk as Replace then Append sends two, and the first read
            // took both parts and deleted the property. Only a property
            // that exists, read with no bytes in it, ends the transfer; a
            // property that is not there is no chunk at all.
            if (offset == 0)
                return;
            // Gone or cut short under us: what was seen counts, and the
            // owner is not left waiting for the delete.
            port_.delete_property(window_, request_.property);
            break;
        }
        size = offset + value.bytes.size() + value.after;
        if (size > incr_->room()) {
            finish(TransferStatus::too_large);
            return;
        }
        if (result_.type == XCB_ATOM_NONE && size > 0) {
            result_.type = value.type;
            result_.format = value.format;
        }
        offset += value.bytes.size();
        const bool wanted = give(value.bytes);
        if (value.after == 0)
            break;
        if (value.bytes.empty()) {
            port_.delete_property(window_, request_.property);
            break;
        }
        // Unwanted, the rest is skipped up to the 32-bit unit the end is in.
        if (!wanted)
            offset = std::max(offset, size / 4 * 4);
    }
    switch (incr_->count(size)) {
    case IncrAssembly::Step::more:
        next_step(now);
        port_.flush();
        return;
    case IncrAssembly::Step::done:
        finish(TransferStatus::received);
        return;
    case IncrAssembly::Step::too_large:
        finish(TransferStatus::too_large);
        return;
    }
}

void SelectionTransfer::next_step(std::chrono::steady_clock::time_point now) {
    deadline_ = std::min(now + transfer_step_timeout, until_);
}

void SelectionTransfer::finish(TransferStatus status) {
    finished_ = true;
    result_.status = status;
    if (status != TransferStatus::received)
        result_.bytes.clear();
    // Whatever the owner still sends goes to a window that is gone.
    port_.destroy_window(window_);
    port_.flush();
    window_ = XCB_WINDOW_NONE;
}
