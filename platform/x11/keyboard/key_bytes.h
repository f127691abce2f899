// SPDX-License-Identifier: MIT
#pragma once

// What one key press means to a window: the bytes of B_KEY_DOWN. Pure, so
// that every layout's keysyms can be checked without a keyboard.

#include "platform/app/message.h"

#include <string>
#include <string_view>
#include <xkbcommon/xkbcommon.h>

struct KeyBytes {
    std::string bytes;         // empty: the key means nothing to a window
    bool forces_shift = false; // ISO_Left_Tab is Shift-Tab whatever the modifiers say
};

// keysym and the UTF-8 text xkbcommon gives for the key in its state.
// With control held a letter key is that letter in lower case (the modifiers
// say the rest), so that shortcuts read the same with or without Shift.
KeyBytes key_bytes(xkb_keysym_t keysym, std::string_view text, bool control = false);

// Whether a B_KEY_DOWN message is Escape and nothing else: what cancels a
// pick or a drag.
bool is_escape(const BMessage& key);

// The keysym a shortcut reads for a key pressed with control: the pressed
// keysym when it is Latin, else the first Latin letter the same keycode
// gives in the keymap's other layouts, else in latin (a US keymap, may be
// null) for a keymap with no Latin layout at all. So Ctrl+C copies on a
// Russian layout, as elsewhere on the desktop.
xkb_keysym_t shortcut_keysym(xkb_keymap* keymap, xkb_keycode_t code, xkb_keysym_t keysym,
                             xkb_keymap* latin);
