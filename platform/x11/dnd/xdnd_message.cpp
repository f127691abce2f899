// SPDX-License-Identifier: MIT
#include "platform/x11/dnd/xdnd_message.h"

#include <algorithm>

void send_xdnd_message(XcbPort& port, xcb_window_t to, xcb_atom_t type, xcb_window_t from,
                       const std::array<std::uint32_t, 4>& values) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = to;
    event.type = type;
    // data32 has five slots: the sender takes slot 0 and the four values fill slots 1 to 4, so the
    // array's fixed size keeps the copy in bounds.
    event.data.data32[0] = from;
    std::copy(values.begin(), values.end(), event.data.data32 + 1);
    port.send(to, XCB_EVENT_MASK_NO_EVENT, event);
    port.flush();
}
