// SPDX-License-Identifier: MIT
// The port's keyboard calls: the one place the connection itself is handed
// to xkbcommon's X11 part, which reads the keymap in its own round trips.

#include "platform/x11/port/xcb_port.h"
#include "platform/x11/port/xcb_xkb.h"

#include <xkbcommon/xkbcommon-x11.h>

std::optional<XcbPort::XkbKeyboard> XcbConnectionPort::setup_xkb() {
    std::uint8_t first_event = 0;
    if (xkb_x11_setup_xkb_extension(
            connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &first_event, nullptr) != 1)
        return std::nullopt;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection_);
    if (device < 0)
        return std::nullopt;
    const std::uint16_t changes =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(connection_, static_cast<xcb_xkb_device_spec_t>(device), changes, 0,
                          changes, 0xff, 0xff, nullptr);
    return XkbKeyboard{first_event, device};
}

XkbKeymapState XcbConnectionPort::device_keymap(xkb_context& context, std::int32_t device) {
    XkbKeymapState out;
    out.keymap.reset(
        xkb_x11_keymap_new_from_device(&context, connection_, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (out.keymap)
        out.state.reset(xkb_x11_state_new_from_device(out.keymap.get(), connection_, device));
    return out;
}
