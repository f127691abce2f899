// SPDX-License-Identifier: MIT
#include "app/copy_as_menu.h"

#include "app/window_commands.h"
#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"
#include "platform/interface/pop_up_menu.h"

#include <string>

namespace {

// Builds the submenu from items whose messages already carry the text to copy, worked out when the
// menu is made, so a later change of colour doesn't alter them.
void add_copy(BPopUpMenu* menu, const std::string& label, const std::string& text) {
    auto* message = new BMessage(CMD_COPY_TEXT);
    message->AddString("text", text);
    menu->AddItem(new BMenuItem(label.c_str(), message));
}

} // namespace

BPopUpMenu* make_copy_as_menu(rgb_color colour) {
    auto* menu = new BPopUpMenu("Copy as");
    for (const std::string& text : {hash_hex(colour), rgb_function_text(colour), hsl_text(colour),
                                    hsv_text(colour), oklch_text(colour), decimal_text(colour)})
        add_copy(menu, text, text);
    bool exact = false;
    const std::string name = nearest_cwn(colour, &exact);
    // Label and copied text differ only here: the sign for an inexact match stays out of the
    // message.
    add_copy(menu, exact ? name : "\u2248 " + name, name);
    return menu;
}
