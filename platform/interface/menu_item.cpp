// SPDX-License-Identifier: MIT
#include "platform/interface/menu_item.h"

#include "platform/app/app_defs.h"
#include "platform/interface/pop_up_menu.h"

#include <cctype>

// Builds menu entries that own their message or submenu, and spells a shortcut in two forms, one
// to read and one for screen readers; a null label becomes empty.
BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : label_(label != nullptr ? label : ""), message_(message), shortcut_(shortcut),
      modifiers_(modifiers) {}

// The name is copied now, so a later rename of the submenu leaves the label as it was.
BMenuItem::BMenuItem(BPopUpMenu* submenu)
    : label_(submenu != nullptr ? submenu->Name() : ""), submenu_(submenu) {}

BMenuItem::BMenuItem(separator_tag) : enabled_(false), separator_(true) {}

// Defined here, where BPopUpMenu is complete, as unique_ptr needs to delete it.
BMenuItem::~BMenuItem() = default;

char BMenuItem::Shortcut(uint32* modifiers) const {
    if (modifiers != nullptr)
        *modifiers = modifiers_;
    return shortcut_;
}

std::string shortcut_text(char shortcut, uint32 modifiers) {
    if (shortcut == 0)
        return {};
    std::string text = "Ctrl+";
    // Other modifier bits leave no trace in the text.
    if ((modifiers & B_SHIFT_KEY) != 0)
        text += "Shift+";
    text += static_cast<char>(std::toupper(static_cast<unsigned char>(shortcut)));
    return text;
}

std::string accessible_key_binding(char shortcut, uint32 modifiers) {
    if (shortcut == 0)
        return {};
    std::string text = "<Control>";
    if ((modifiers & B_SHIFT_KEY) != 0)
        text += "<Shift>";
    // The cast keeps a negative char from reaching tolower, which would be undefined.
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(shortcut)));
    return text;
}
