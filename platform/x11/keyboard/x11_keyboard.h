// SPDX-License-Identifier: MIT
#pragma once

// Key presses through xkbcommon, so that digits, Tab, Shift-Tab, Space,
// Enter and the keypad mean the same on every layout. The keymap is fetched
// through the port at the first key, and again when the server says it
// changed; until then no keyboard library is mapped.

#include "platform/app/message.h"
#include "platform/display/display_driver.h"
#include "platform/x11/port/xcb_port.h"
#include "platform/x11/port/xkb_owned.h"

#include <cstdint>
#include <optional>
#include <xcb/xcb.h>

class X11Keyboard {
public:
    explicit X11Keyboard(XcbPort& port) : port_(port) {}
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // A keyboard change announced by the server; true when consumed.
    bool handle_event(const xcb_generic_event_t* event);
    // The B_KEY_DOWN message a press is, if it means anything to a window.
    std::optional<BMessage> key_press(const xcb_key_press_event_t& press);
    // A press or release as a screen reader's registry hears of it.
    DeviceKey device_key(const xcb_key_press_event_t& event, bool pressed);

private:
    // Sets XKB up and fetches the keymap, once.
    void load();
    void fetch_keymap();
    xkb_keymap* latin_keymap();

    XcbPort& port_;
    bool tried_ = false;
    std::uint8_t xkb_event_ = 0;
    std::int32_t device_ = -1;
    XkbContext context_;
    XkbKeymapState keyboard_;
    XkbKeymap latin_; // a US keymap, for shortcuts on layouts with no Latin one
    bool latin_tried_ = false;
};
