// SPDX-License-Identifier: MIT
#include "app/copy_as_menu.h"

#include "app/window_commands.h"
#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"
#include "platform/interface/pop_up_menu.h"
#include "platform/support/utf8.h"

#include <string>

namespace {

// A longer text is shown cut, with an ellipsis; it is copied whole.
constexpr std::size_t longest_shown = 60;

// The label is only what the menu shows; the message carries the text separately, so a cut or
// marked label never changes what is copied.
BMenuItem* add_copy(BPopUpMenu* menu, const std::string& label, const std::string& text) {
    auto* message = new BMessage(CMD_COPY_TEXT);
    message->AddString("text", text);
    auto* item = new BMenuItem(label.c_str(), message);
    menu->AddItem(item);
    return item;
}

std::string shown(const std::string& text) {
    if (text.size() <= longest_shown)
        return text;
    // The limit counts bytes, not characters: a 61-byte text is cut at byte 60 or, where that
    // would split a UTF-8 character, before it, and the ellipsis is added on top.
    return text.substr(0, utf8_boundary_before(text, longest_shown)) + "\u2026";
}

} // namespace

BPopUpMenu* make_copy_as_menu(rgb_color colour, const std::vector<CopyFormat>& own) {
    auto* menu = new BPopUpMenu("Copy as");
    for (const std::string& text : {hash_hex(colour), rgb_function_text(colour), hsl_text(colour),
                                    hsv_text(colour), oklch_text(colour), decimal_text(colour)})
        add_copy(menu, text, text);
    bool exact = false;
    const std::string name = nearest_cwn(colour, &exact);
    // The sign goes into the label alone, so a colour without an exact name still copies the bare
    // name.
    add_copy(menu, exact ? name : "\u2248 " + name, name);
    // Without own formats the separator would end the menu with nothing below it.
    if (!own.empty())
        menu->AddItem(new BSeparatorItem);
    for (const CopyFormat& format : own) {
        const std::string text = expand_copy_format(format.pattern, colour);
        BMenuItem* item = add_copy(menu, shown(text), text);
        item->SetNote(shown(format.label));
        // The visible label may be cut, so the accessible name gets the whole text.
        item->SetAccessibleName(text);
    }
    return menu;
}
