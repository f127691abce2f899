// SPDX-License-Identifier: MIT
#pragma once

// The owner's answer to a SelectionRequest.

#include "platform/x11/port/xcb_port.h"

#include <xcb/xcb.h>

// Tells the requester its conversion is in `property`, or refused when that
// is XCB_ATOM_NONE, and flushes.
void send_selection_notify(XcbPort& port, const xcb_selection_request_event_t& request,
                           xcb_atom_t property);
