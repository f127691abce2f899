// SPDX-License-Identifier: MIT
#include "platform/x11/key_bytes.h"

#include "platform/app/app_defs.h"

// Turns one key press into the bytes a window gets, trying four sources in turn and returning at
// the first that fits: named keys, keypad digits, letters under control, then the typed text. The
// order matters, since Tab, Return, BackSpace and Escape type control characters, which the last
// step drops. An empty result means the key yields no bytes.
KeyBytes key_bytes(xkb_keysym_t keysym, std::string_view text, bool control) {
    switch (keysym) {
    case XKB_KEY_Left:
        return {std::string(1, B_LEFT_ARROW)};
    case XKB_KEY_Right:
        return {std::string(1, B_RIGHT_ARROW)};
    case XKB_KEY_Up:
        return {std::string(1, B_UP_ARROW)};
    case XKB_KEY_Down:
        return {std::string(1, B_DOWN_ARROW)};
    case XKB_KEY_Home:
        return {std::string(1, B_HOME)};
    case XKB_KEY_End:
        return {std::string(1, B_END)};
    case XKB_KEY_Tab:
        return {std::string(1, B_TAB)};
    case XKB_KEY_ISO_Left_Tab:
        return {std::string(1, B_TAB), true};
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
    case XKB_KEY_ISO_Enter:
        return {std::string(1, B_ENTER)};
    case XKB_KEY_BackSpace:
        return {std::string(1, B_BACKSPACE)};
    case XKB_KEY_Escape:
        return {std::string(1, B_ESCAPE)};
    case XKB_KEY_space:
    case XKB_KEY_KP_Space:
        return {" "};
    default:
        break;
    }
    // Keypad digits count as digits whether Num Lock is on or not, for the
    // R, G and B fields; the cells move with the arrow keys themselves.
    static constexpr xkb_keysym_t keypad_off[10] = {
        XKB_KEY_KP_Insert, XKB_KEY_KP_End,   XKB_KEY_KP_Down, XKB_KEY_KP_Next, XKB_KEY_KP_Left,
        XKB_KEY_KP_Begin,  XKB_KEY_KP_Right, XKB_KEY_KP_Home, XKB_KEY_KP_Up,   XKB_KEY_KP_Prior};
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return {std::string(1, static_cast<char>('0' + (keysym - XKB_KEY_KP_0)))};
    // The index is the digit, so the table's order must hold: KP_Home, at index 7, gives "7".
    for (int digit = 0; digit < 10; ++digit)
        if (keysym == keypad_off[digit])
            return {std::string(1, static_cast<char>('0' + digit))};
    // Must come before the text step: xkbcommon's text for Ctrl+C is the byte 0x03, which would be
    // dropped there.
    if (control) {
        if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
            return {std::string(1, static_cast<char>('a' + (keysym - XKB_KEY_a)))};
        if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z)
            return {std::string(1, static_cast<char>('a' + (keysym - XKB_KEY_A)))};
    }
    // Typed text; control characters (Ctrl held, Delete) are no text.
    if (text.empty())
        return {};
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
    // accented letters would be dropped.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return {};
    return {std::string(text)};
}
