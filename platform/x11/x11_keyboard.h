// SPDX-License-Identifier: MIT
#pragma once

// Key presses through xkbcommon, so that digits, Tab, Shift-Tab, Space,
// Enter and the keypad mean the same on every layout. The keymap is fetched
// from the server on first need (after the first frame, or at the first key)
// and again when the server says it changed.

#include "platform/app/message.h"

#include <optional>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

class X11Keyboard {
public:
    explicit X11Keyboard(xcb_connection_t* connection) : connection_(connection) {}
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Fetches the keymap if it is not there yet.
    void load();
    // A keyboard change announced by the server; true when consumed.
    bool handle_event(const xcb_generic_event_t* event);
    // The B_KEY_DOWN message a press is, if it means anything to a window.
    std::optional<BMessage> key_press(const xcb_key_press_event_t& press);

private:
    void release_keymap();
    xkb_keymap* latin_keymap();

    xcb_connection_t* connection_;
    bool tried_ = false;
    uint8_t xkb_event_ = 0;
    int32_t device_ = -1;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    xkb_keymap* latin_ = nullptr; // a US keymap, for shortcuts on layouts with no Latin one
    bool latin_tried_ = false;
};
