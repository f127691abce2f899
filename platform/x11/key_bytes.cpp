#include "platform/x11/key_bytes.h"

#include "platform/app/app_defs.h"

#include <algorithm>

KeyBytes key_bytes(xkb_keysym_t keysym, std::string_view text) {
    switch (keysym) {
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
    // Keypad digits count as digits whether Num Lock is on or not: there is
    // nothing in the window a keypad arrow could move.
    static constexpr xkb_keysym_t keypad_off[10] = {
        XKB_KEY_KP_Insert, XKB_KEY_KP_End,   XKB_KEY_KP_Down, XKB_KEY_KP_Next, XKB_KEY_KP_Left,
        XKB_KEY_KP_Begin,  XKB_KEY_KP_Right, XKB_KEY_KP_Home, XKB_KEY_KP_Up,   XKB_KEY_KP_Prior};
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return {std::string(1, static_cast<char>('0' + (keysym - XKB_KEY_KP_0)))};
    for (int digit = 0; digit < 10; ++digit)
        if (keysym == keypad_off[digit])
            return {std::string(1, static_cast<char>('0' + digit))};
    // Typed text; control characters (Ctrl held, Delete) are no text. A
    // key held with Ctrl is its own symbol, so that Ctrl+C reaches the
    // window's shortcuts as "c" (Latin keysyms are their own character).
    const bool control_text = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control_text && keysym > 0x20 && keysym < 0x7f)
        return {std::string(1, static_cast<char>(keysym))};
    if (text.empty() || control_text)
        return {};
    return {std::string(text)};
}
