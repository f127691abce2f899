// SPDX-License-Identifier: MIT
#include "platform/x11/keyboard/x11_keyboard.h"

#include "platform/app/app_defs.h"
#include "platform/app/display_backend.h"
#include "platform/x11/keyboard/key_bytes.h"
#include "platform/x11/port/xcb_xkb.h"

// Compiled at the first shortcut pressed on a layout that is not Latin,
// from the keyboard data xkbcommon reads itself.
xkb_keymap* X11Keyboard::latin_keymap() {
    if (latin_tried_ || !context_)
        return latin_.get();
    latin_tried_ = true;
    xkb_rule_names names{};
    names.layout = "us";
    latin_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    return latin_.get();
}

void X11Keyboard::load() {
    if (tried_)
        return;
    tried_ = true;
    const std::optional<XcbPort::XkbKeyboard> xkb = port_.setup_xkb();
    if (!xkb)
        return;
    xkb_event_ = xkb->first_event;
    device_ = xkb->device;
    context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    fetch_keymap();
}

void X11Keyboard::fetch_keymap() {
    keyboard_ = {};
    if (context_)
        keyboard_ = port_.device_keymap(*context_, device_);
}

bool X11Keyboard::handle_event(const xcb_generic_event_t* event) {
    if (xkb_event_ == 0 || (event->response_type & 0x7f) != xkb_event_)
        return false;
    // Every XKB event shares this head; its second byte says which it is.
    const auto* head = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(event);
    if (head->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || head->xkbType == XCB_XKB_MAP_NOTIFY)
        fetch_keymap();
    return true;
}

DeviceKey X11Keyboard::device_key(const xcb_key_press_event_t& event, bool pressed) {
    load();
    DeviceKey key;
    key.pressed = pressed;
    key.keycode = event.detail;
    key.modifiers = event.state;
    key.time = static_cast<int32>(event.time);
    xkb_state* const state = keyboard_.state.get();
    if (state == nullptr)
        return key;
    xkb_state_update_mask(state, event.state & 0xff, 0, 0, 0, 0, (event.state >> 13) & 0x3);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, event.detail);
    key.keysym = keysym;
    char text[16] = {};
    xkb_state_key_get_utf8(state, event.detail, text, sizeof text);
    const auto first = static_cast<unsigned char>(text[0]);
    // Printable text is what the key types; any other key goes by its name
    // ("Insert", "KP_Enter", "Return"), as screen readers name keys.
    if (first >= 0x20 && first != 0x7f) {
        key.text = text;
        key.is_text = true;
    } else {
        char name[64] = {};
        xkb_keysym_get_name(keysym, name, sizeof name);
        key.text = name;
    }
    return key;
}

std::optional<BMessage> X11Keyboard::key_press(const xcb_key_press_event_t& press) {
    load();
    xkb_state* const state = keyboard_.state.get();
    if (state == nullptr)
        return std::nullopt;
    // The event's own modifier and group bits say what was held when the key
    // went down, which a separately tracked state may not yet know.
    const xkb_mod_mask_t mods = press.state & 0xff;
    const xkb_layout_index_t group = (press.state >> 13) & 0x3;
    xkb_state_update_mask(state, mods, 0, 0, 0, 0, group);
    const xkb_keycode_t code = press.detail;
    xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, code);
    char text[16] = {};
    xkb_state_key_get_utf8(state, code, text, sizeof text);
    const bool control =
        xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    // Function, keypad and modifier keysyms are the same on every layout.
    const bool function_key = keysym >= 0xfd00 && keysym <= 0xffff;
    if (control && keysym >= 0x100 && !function_key)
        keysym = shortcut_keysym(keyboard_.keymap.get(), code, keysym, latin_keymap());
    const KeyBytes key = key_bytes(keysym, text, control);
    if (key.bytes.empty())
        return std::nullopt;
    int32 modifiers = 0;
    if (key.forces_shift ||
        xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        modifiers |= B_SHIFT_KEY;
    if (control)
        modifiers |= B_CONTROL_KEY;
    return key_message(key.bytes, modifiers);
}
