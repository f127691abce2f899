// SPDX-License-Identifier: MIT
#include "platform/x11/selection/selection_owner.h"

#include "platform/x11/selection/selection_notify.h"

#include <algorithm>

// Serves up to three selections to other clients from one hidden window. own() stores the data in
// a Held, and handle_event() passes each request through on_request() to serve(), which writes the
// answer at once or queues an Outgoing for an INCR transfer. Each deletion of the property by the
// requestor then brings the next chunk from on_property_deleted(). An Outgoing has its own copy of
// the bytes, so it outlives a release or loss of the selection. The caller has to feed in the
// events and call on_deadline() at next_deadline(), or stalled transfers stay queued.
SelectionOwner::SelectionOwner(XcbPort& port, const Atoms& atoms, xcb_window_t root)
    : port_(port), atoms_(atoms) {
    // Leave room for the ChangeProperty request's own header.
    const std::size_t max_request = port_.maximum_request_bytes();
    // The comparison keeps the unsigned subtraction from wrapping: a maximum of 800 stays 800.
    max_request_bytes_ =
        std::min(selection_chunk_bytes, max_request > 1024 ? max_request - 1024 : max_request);
    window_ = port_.create_hidden_window(root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    port_.flush();
}

SelectionOwner::~SelectionOwner() {
    std::vector<Outgoing> left;
    // Emptied first, because stop_watching() leaves a requestor watched while outgoing_ still has
    // a transfer for it.
    left.swap(outgoing_);
    for (const Outgoing& out : left)
        stop_watching(out.requestor);
    port_.destroy_window(window_);
    port_.flush();
}

bool SelectionOwner::own(SelectionName name, SelectionData data, xcb_timestamp_t time) {
    const xcb_atom_t selection = atom_of(name);
    Held& h = held(name);
    h.data = std::move(data);
    h.time = time;
    port_.set_selection_owner(window_, selection, time);
    // Setting the owner has no reply, and the server ignores a time older than the selection's
    // last change, so only reading the owner back tells whether it worked.
    h.owned = current_owner(selection) == window_;
    if (!h.owned)
        h.data = {};
    return h.owned;
}

void SelectionOwner::release(SelectionName name) {
    Held& h = held(name);
    if (!h.owned)
        return;
    // Only while it is still ours: with the current time the release would
    // otherwise take the selection from a client that has just taken it.
    if (current_owner(atom_of(name)) == window_)
        port_.set_selection_owner(XCB_WINDOW_NONE, atom_of(name), h.time);
    port_.flush();
    // The data goes even when another client already had the selection.
    h = Held{};
}

xcb_window_t SelectionOwner::current_owner(xcb_atom_t selection) {
    return port_.selection_owner(selection);
}

bool SelectionOwner::owns(SelectionName name) const {
    return held(name).owned;
}

xcb_atom_t SelectionOwner::atom_of(SelectionName name) const {
    return selection_atom(name, atoms_[Atom::clipboard], atoms_[Atom::xdnd_selection]);
}

SelectionOwner::Held& SelectionOwner::held(SelectionName name) {
    switch (name) {
    case SelectionName::clipboard:
        return clipboard_;
    case SelectionName::primary:
        return primary_;
    case SelectionName::xdnd:
        return xdnd_;
    }
    return clipboard_;
}

const SelectionOwner::Held& SelectionOwner::held(SelectionName name) const {
    // The other overload only picks a member and changes nothing, so casting const away here
    // modifies no object.
    return const_cast<SelectionOwner*>(this)->held(name);
}

// Null for an atom that is none of the three selections; on_request() then refuses.
SelectionOwner::Held* SelectionOwner::held_for(xcb_atom_t selection) {
    for (const SelectionName name :
         {SelectionName::clipboard, SelectionName::primary, SelectionName::xdnd})
        if (selection == atom_of(name))
            return &held(name);
    return nullptr;
}

bool SelectionOwner::handle_event(const xcb_generic_event_t* event) {
    // The top bit marks events sent by another client with SendEvent; it is masked off so that
    // they are handled alike.
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_REQUEST: {
        const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request.owner != window_)
            return false;
        on_request(request);
        return true;
    }
    case XCB_SELECTION_CLEAR: {
        const auto& clear = *reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (clear.owner != window_)
            return false;
        // Releasing a selection clears it too, and that clear can arrive
        // after we have taken the selection again: only a real loss counts.
        Held* h = held_for(clear.selection);
        if (h != nullptr && h->owned && current_owner(clear.selection) != window_) {
            *h = Held{};
            // The Held is already reset, so owns() answers false inside the callback. A lost xdnd
            // selection is dropped without a call.
            for (const SelectionName name : {SelectionName::clipboard, SelectionName::primary})
                if (clear.selection == atom_of(name) && lost_)
                    lost_(name);
        }
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify.window == window_)
            return true;
        // Our own writes to the requestor's property are reported here too, as new values; only a
        // deletion asks for the next chunk.
        if (notify.state != XCB_PROPERTY_DELETE)
            return false;
        const bool ours = std::any_of(outgoing_.begin(), outgoing_.end(), [&](const Outgoing& o) {
            return o.requestor == notify.window && o.property == notify.atom;
        });
        // on_property_deleted() uses its search result unchecked and relies on this match.
        if (!ours)
            return false;
        on_property_deleted(notify);
        return true;
    }
    default:
        return false;
    }
}

void SelectionOwner::on_request(const xcb_selection_request_event_t& request) {
    // Obsolete requesters name no property: the target then names it.
    const xcb_atom_t property =
        request.property != XCB_ATOM_NONE ? request.property : request.target;
    const Held* h = held_for(request.selection);
    bool served = false;
    // A request from before we took the selection is refused: with h->time 5000, a request at 4000
    // fails and one at 5000 is served. XCB_CURRENT_TIME on either side leaves nothing to compare.
    if (h != nullptr && h->owned &&
        (request.time == XCB_CURRENT_TIME || h->time == XCB_CURRENT_TIME ||
         request.time >= h->time))
        served = serve(*h, request.requestor, request.target, property);

    // Sent after serve() has written the property, so the requester finds it there; a refusal is
    // answered too, or the requester would go on waiting.
    send_selection_notify(port_, request, served ? property : xcb_atom_t{XCB_ATOM_NONE});
}

// Writes the data as `target` into the requestor's property, whole or as the start of an INCR
// transfer. False means nothing was written and the request is to be refused.
bool SelectionOwner::serve(const Held& held, xcb_window_t requestor, xcb_atom_t target,
                           xcb_atom_t property) {
    const bool has_text = !held.data.text.empty();
    const bool has_colour = held.data.colour.has_value();
    std::vector<std::uint8_t> bytes;
    xcb_atom_t type = target;
    std::uint8_t format = 8;

    if (target == atoms_[Atom::targets]) {
        std::vector<xcb_atom_t> list = {atoms_[Atom::targets], atoms_[Atom::timestamp]};
        // The list has to match the branches below: a type is offered only if there is data for
        // it, and empty text counts as none.
        if (has_text)
            list.insert(list.end(),
                        {atoms_[Atom::utf8_string], atoms_[Atom::text_plain], XCB_ATOM_STRING});
        if (has_colour)
            list.push_back(atoms_[Atom::x_color]);
        port_.change_property(XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                              static_cast<std::uint32_t>(list.size()), list.data());
        return true;
    }
    if (target == atoms_[Atom::timestamp]) {
        const std::uint32_t time = held.time;
        port_.change_property(XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                              &time);
        return true;
    }
    if (has_text && (target == atoms_[Atom::utf8_string] || target == atoms_[Atom::text_plain])) {
        bytes.assign(held.data.text.begin(), held.data.text.end());
    } else if (has_text && target == XCB_ATOM_STRING) {
        const std::string latin1 = utf8_to_latin1(held.data.text);
        bytes.assign(latin1.begin(), latin1.end());
    } else if (has_colour && target == atoms_[Atom::x_color]) {
        bytes = x_color_bytes(*held.data.colour);
        // Format 16 lets the server swap bytes for a client of the other byte order.
        format = 16;
    } else {
        return false;
    }

    if (bytes.size() <= max_request_bytes_) {
        // The length counts units of `format` bits, not bytes: a colour's 8 bytes are 8 / 2 = 4
        // units.
        port_.change_property(XCB_PROP_MODE_REPLACE, requestor, property, type, format,
                              static_cast<std::uint32_t>(bytes.size() / (format / 8)),
                              bytes.data());
        return true;
    }
    // INCR: announce the size, then one chunk each time the requestor deletes
    // the property. Its property changes are watched from now on. Each
    // transfer holds a copy of the data: other clients get only so many.
    std::erase_if(outgoing_, [&](const Outgoing& o) {
        // A repeated request replaces its earlier transfer, as one deletion would otherwise match
        // both. Done before the count below, so the replaced one frees its place.
        return o.requestor == requestor && o.property == property;
    });
    if (outgoing_.size() >= max_incr_transfers)
        return false;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Selected before the announcement is written, so that the deletion that starts the chunks
    // cannot be missed.
    port_.select_events(requestor, mask);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    port_.change_property(XCB_PROP_MODE_REPLACE, requestor, property, atoms_[Atom::incr], 32, 1,
                          &size);
    outgoing_.push_back(Outgoing{requestor, property, type, format, std::move(bytes), 0,
                                 std::chrono::steady_clock::now() + selection_send_timeout});
    return true;
}

// Writes the next chunk for a transfer that handle_event() has found in outgoing_. 25 bytes with a
// maximum of 10 go out as 10, 10, 5 and 0 over four deletions; the empty one tells the requestor
// that all has arrived.
void SelectionOwner::on_property_deleted(const xcb_property_notify_event_t& event) {
    const auto it = std::find_if(outgoing_.begin(), outgoing_.end(), [&](const Outgoing& o) {
        return o.requestor == event.window && o.property == event.atom;
    });
    Outgoing& out = *it;
    const std::size_t left = out.bytes.size() - out.sent;
    const std::size_t chunk = std::min(left, max_request_bytes_);
    port_.change_property(XCB_PROP_MODE_REPLACE, out.requestor, out.property, out.type, out.format,
                          static_cast<std::uint32_t>(chunk / (out.format / 8)),
                          out.bytes.data() + out.sent);
    out.sent += chunk;
    // Each chunk renews the deadline, so it limits the wait between chunks, not the whole
    // transfer.
    out.deadline = std::chrono::steady_clock::now() + selection_send_timeout;
    if (chunk == 0) {
        // The empty chunk that ends the transfer is written.
        const xcb_window_t requestor = out.requestor;
        // The requestor was copied because `out` refers into the erased element. Erasing comes
        // first so that stop_watching() no longer counts this transfer.
        outgoing_.erase(it);
        stop_watching(requestor);
    }
    port_.flush();
}

void SelectionOwner::stop_watching(xcb_window_t requestor) {
    // One requestor can have transfers on several properties, which all depend on the same event
    // selection; it is given up only with the last.
    const bool still = std::any_of(outgoing_.begin(), outgoing_.end(),
                                   [&](const Outgoing& o) { return o.requestor == requestor; });
    if (still)
        return;
    const std::uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
    port_.select_events(requestor, mask);
}

// Nothing when no transfer is under way, so no timer is needed then.
std::optional<std::chrono::steady_clock::time_point> SelectionOwner::next_deadline() const {
    std::optional<std::chrono::steady_clock::time_point> next;
    for (const Outgoing& out : outgoing_)
        if (!next || out.deadline < *next)
            next = out.deadline;
    return next;
}

void SelectionOwner::on_deadline(std::chrono::steady_clock::time_point now) {
    // A requestor that stopped taking chunks (or went away) is given up.
    std::vector<xcb_window_t> dropped;
    std::erase_if(outgoing_, [&](const Outgoing& o) {
        if (o.deadline > now)
            return false;
        // Only noted here: stop_watching() searches outgoing_, which is being rearranged until
        // erase_if returns.
        dropped.push_back(o.requestor);
        return true;
    });
    for (const xcb_window_t requestor : dropped)
        stop_watching(requestor);
    if (!dropped.empty())
        port_.flush();
}
