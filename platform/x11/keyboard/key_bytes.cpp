// SPDX-License-Identifier: MIT
#include "platform/x11/keyboard/key_bytes.h"

#include "platform/app/app_defs.h"

#include <optional>

// Translates key presses into the byte strings of B_KEY_DOWN messages, and recognises Escape in
// such a message. For a press with control held on a non-Latin keysym, X11Keyboard::key_press
// first asks shortcut_keysym for a Latin letter and then hands the result to key_bytes. Nothing
// here keeps state between calls; the keymaps are only read.
bool is_escape(const BMessage& key) {
    const char* bytes = nullptr;
    return key.FindString("bytes", &bytes) == B_OK && bytes[0] == B_ESCAPE && bytes[1] == '\0';
}

// Named keys are matched before the text, because the text of Tab, Return or Escape is a control
// character and would end as an empty result.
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
    case XKB_KEY_Page_Up:
        return {std::string(1, B_PAGE_UP)};
    case XKB_KEY_Page_Down:
        return {std::string(1, B_PAGE_DOWN)};
    case XKB_KEY_End:
        return {std::string(1, B_END)};
    case XKB_KEY_Tab:
        return {std::string(1, B_TAB)};
    case XKB_KEY_ISO_Left_Tab:
        // The flag makes key_press add B_SHIFT_KEY even when the state shows no Shift.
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
    case XKB_KEY_Menu:
        return {std::string(1, B_MENU_KEY_BYTE)};
    case XKB_KEY_F10:
        return {std::string(1, B_F10_KEY)};
    default:
        break;
    }
    // Keypad digits count as digits whether Num Lock is on or not, for the
    // R, G and B fields; the cells move with the arrow keys themselves.
    static constexpr xkb_keysym_t keypad_off[10] = {
        XKB_KEY_KP_Insert, XKB_KEY_KP_End,   XKB_KEY_KP_Down, XKB_KEY_KP_Next, XKB_KEY_KP_Left,
        XKB_KEY_KP_Begin,  XKB_KEY_KP_Right, XKB_KEY_KP_Home, XKB_KEY_KP_Up,   XKB_KEY_KP_Prior};
    // The keypad digit keysyms are consecutive, so the offset is the digit: KP_7 gives '0' + 7,
    // "7".
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return {std::string(1, static_cast<char>('0' + (keysym - XKB_KEY_KP_0)))};
    for (int digit = 0; digit < 10; ++digit)
        if (keysym == keypad_off[digit])
            return {std::string(1, static_cast<char>('0' + digit))};
    if (control) {
        if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
            return {std::string(1, static_cast<char>('a' + (keysym - XKB_KEY_a)))};
        // Ctrl+Shift+C arrives as XKB_KEY_C and gives 'a' + 2, the same "c" as Ctrl+C.
        if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z)
            return {std::string(1, static_cast<char>('a' + (keysym - XKB_KEY_A)))};
    }
    // Typed text; control characters (Ctrl held, Delete) are no text.
    if (text.empty())
        return {};
    // One control byte anywhere drops the whole text; the cast keeps UTF-8 bytes from 0x80 up from
    // counting as negative.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return {};
    return {std::string(text)};
}

namespace {

bool latin_letter(xkb_keysym_t keysym) {
    return (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) ||
           (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z);
}

// The first layout's unshifted Latin letter on that keycode.
std::optional<xkb_keysym_t> latin_on(xkb_keymap* keymap, xkb_keycode_t code) {
    if (keymap == nullptr)
        return std::nullopt;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, code);
    // Layouts are tried in keymap order, whichever is active: with "us,ru", keycode 54 gives c
    // even while the Russian group is on.
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms);
        // The count is tested first, as syms[0] exists only when the level has a keysym; a level
        // with several is passed over.
        if (count == 1 && latin_letter(syms[0]))
            return syms[0];
    }
    return std::nullopt;
}

} // namespace

xkb_keysym_t shortcut_keysym(xkb_keymap* keymap, xkb_keycode_t code, xkb_keysym_t keysym,
                             xkb_keymap* latin) {
    // Latin-1 keysyms (letters with accents included) are the layout's own:
    // an AZERTY A stays A.
    if (keysym < 0x100)
        return keysym;
    // The user's own layouts go before the US keymap, so with "de,ru" keycode 29 gives the German
    // z, not the US y.
    if (const std::optional<xkb_keysym_t> found = latin_on(keymap, code))
        return *found;
    if (const std::optional<xkb_keysym_t> found = latin_on(latin, code))
        return *found;
    // With no Latin letter in either keymap, key_bytes gets the pressed keysym unchanged.
    return keysym;
}
