// SPDX-License-Identifier: MIT
#pragma once

// The owner's answer to a SelectionRequest.

#include <xcb/xcb.h>

// Tells the requester its conversion is in `property`, or refused when that
// is XCB_ATOM_NONE, and flushes.
void send_selection_notify(xcb_connection_t* connection,
                           const xcb_selection_request_event_t& request, xcb_atom_t property);
