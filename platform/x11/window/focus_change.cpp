// SPDX-License-Identifier: MIT
#include "platform/x11/window/focus_change.h"

// Pointer and grab events are dropped before their type counts; masking the send-event bit lets a
// synthetic FocusIn compare like a real one.
std::optional<bool> focus_change(const xcb_focus_in_event_t& event, bool focused) {
    if (event.detail == XCB_NOTIFY_DETAIL_POINTER || event.mode == XCB_NOTIFY_MODE_GRAB ||
        event.mode == XCB_NOTIFY_MODE_UNGRAB)
        return std::nullopt;
    const bool now = (event.response_type & 0x7f) == XCB_FOCUS_IN;
    if (now == focused)
        return std::nullopt;
    return now;
}
