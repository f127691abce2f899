// SPDX-License-Identifier: MIT
#include "platform/x11/selection/selection_notify.h"

// Echoes the request's time, selection and target so that the requester can match the answer to
// what it asked.
void send_selection_notify(XcbPort& port, const xcb_selection_request_event_t& request,
                           xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    // With an empty event mask the server delivers to the client that created the window.
    port.send(request.requestor, XCB_EVENT_MASK_NO_EVENT, notify);
    port.flush();
}
