// SPDX-License-Identifier: MIT
#include "platform/x11/x11_keyboard.h"

#include "platform/app/app_defs.h"
#include "platform/app/display_backend.h"
#include "platform/x11/key_bytes.h"
#include "platform/x11/xcb_xkb.h"

// Turns X key press events into B_KEY_DOWN messages, using an xkbcommon keymap and state read from
// the server's core keyboard. load() does the setup once and subscribes to keyboard changes;
// handle_event() then replaces keymap and state together when one is announced. key_press() calls
// load() itself, so a caller need not, but until load() has run handle_event() consumes nothing. A
// null state_ means there is no usable keymap, and presses then give no message.
X11Keyboard::~X11Keyboard() {
    release_keymap();
    if (latin_ != nullptr)
        xkb_keymap_unref(latin_);
    if (context_ != nullptr)
        xkb_context_unref(context_);
}

// Nulling both pointers matters on a rebuild: if the new keymap cannot be made, key_press() finds
// a null state_ instead of a released one.
void X11Keyboard::release_keymap() {
    if (state_ != nullptr)
        xkb_state_unref(state_);
    if (keymap_ != nullptr)
        xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
}

// Compiled at the first shortcut pressed on a layout that is not Latin,
// from the keyboard data xkbcommon reads itself.
xkb_keymap* X11Keyboard::latin_keymap() {
    // The flag, not latin_, ends the attempts: a failed compile is not repeated at every shortcut,
    // and the caller gets null.
    if (latin_tried_ || context_ == nullptr)
        return latin_;
    latin_tried_ = true;
    xkb_rule_names names{};
    names.layout = "us";
    latin_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    return latin_;
}

void X11Keyboard::load() {
    if (tried_)
        return;
    tried_ = true;
    uint8_t first_event = 0;
    if (xkb_x11_setup_xkb_extension(
            connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &first_event, nullptr) != 1)
        return;
    xkb_event_ = first_event;
    device_ = xkb_x11_get_core_keyboard_device_id(connection_);
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (device_ < 0 || context_ == nullptr)
        return;
    const uint16_t changes = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    // Selected before the keymap is fetched, so that a change falling between the two is still
    // announced.
    xcb_xkb_select_events(connection_, static_cast<xcb_xkb_device_spec_t>(device_), changes, 0,
                          changes, 0xff, 0xff, nullptr);
    keymap_ =
        xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap_ != nullptr)
        state_ = xkb_x11_state_new_from_device(keymap_, connection_, device_);
}

bool X11Keyboard::handle_event(const xcb_generic_event_t* event) {
    // The top bit marks an event sent by another client and is masked off: 0xd5 counts as 0x55.
    // Zero means that the extension was never set up.
    if (xkb_event_ == 0 || (event->response_type & 0x7f) != xkb_event_)
        return false;
    // Every XKB event shares this head; its second byte says which it is.
    const auto* head = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(event);
    if ((head->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || head->xkbType == XCB_XKB_MAP_NOTIFY) &&
        context_ != nullptr) {
        release_keymap();
        keymap_ = xkb_x11_keymap_new_from_device(context_, connection_, device_,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (keymap_ != nullptr)
            state_ = xkb_x11_state_new_from_device(keymap_, connection_, device_);
    }
    return true;
}

std::optional<BMessage> X11Keyboard::key_press(const xcb_key_press_event_t& press) {
    load();
    if (state_ == nullptr)
        return std::nullopt;
    // The event's own modifier and group bits say what was held when the key
    // went down, which a separately tracked state may not yet know.
    const xkb_mod_mask_t mods = press.state & 0xff;
    // Bits 13 and 14 hold the layout group: a state of 0x2004 gives group 1 and modifier mask
    // 0x04, Control.
    const xkb_layout_index_t group = (press.state >> 13) & 0x3;
    xkb_state_update_mask(state_, mods, 0, 0, 0, 0, group);
    const xkb_keycode_t code = press.detail;
    xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, code);
    char text[16] = {};
    xkb_state_key_get_utf8(state_, code, text, sizeof text);
    const bool control =
        xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    // Function, keypad and modifier keysyms are the same on every layout.
    const bool function_key = keysym >= 0xfd00 && keysym <= 0xffff;
    // Keysyms below 0x100 are Latin-1 and stay. Ctrl with Cyrillic es (0x6d3) is looked up again
    // with the US keymap; F1 (0xffbe) is not.
    if (control && keysym >= 0x100 && !function_key)
        keysym = shortcut_keysym(keymap_, code, keysym, latin_keymap());
    const KeyBytes key = key_bytes(keysym, text, control);
    if (key.bytes.empty())
        return std::nullopt;
    int32 modifiers = 0;
    if (key.forces_shift ||
        xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        modifiers |= B_SHIFT_KEY;
    if (control)
        modifiers |= B_CONTROL_KEY;
    return key_message(key.bytes, modifiers);
}
