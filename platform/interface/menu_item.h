// SPDX-License-Identifier: MIT
#pragma once

// One entry of a menu: a label, the message it sends when chosen, and the
// key that does the same from its window (shown beside the label; the
// window binds it with AddShortcut). Or an entry that opens a submenu.

#include "platform/app/message.h"
#include "platform/support/rgb_color.h"

#include <memory>
#include <optional>
#include <string>

class BPopUpMenu;

class BMenuItem {
public:
    // Takes ownership of message (may be nullptr). shortcut: a letter, 0 for
    // none; modifiers: B_SHIFT_KEY on top of Ctrl, or 0.
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // An item labelled with the submenu's name that opens it: by the pointer
    // resting on it or a click, by Right or Enter. Takes ownership; the
    // submenu's items send their messages where this item's menu sends.
    explicit BMenuItem(BPopUpMenu* submenu);
    ~BMenuItem();
    BMenuItem(const BMenuItem&) = delete;
    BMenuItem& operator=(const BMenuItem&) = delete;

    BPopUpMenu* Submenu() const { return submenu_.get(); }

    const char* Label() const { return label_.c_str(); }
    BMessage* Message() const { return message_.get(); }
    char Shortcut(uint32* modifiers = nullptr) const;
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    // A small square of the colour, drawn before the label.
    void SetSwatch(rgb_color colour) { swatch_ = colour; }
    std::optional<rgb_color> Swatch() const { return swatch_; }
    // What a screen reader calls the item; the label when empty.
    void SetAccessibleName(std::string name) { accessible_name_ = std::move(name); }
    const std::string& AccessibleName() const {
        return accessible_name_.empty() ? label_ : accessible_name_;
    }
    // A word drawn where a shortcut would be, for the user's eye only.
    void SetNote(std::string note) { note_ = std::move(note); }
    const std::string& Note() const { return note_; }
    bool IsSeparator() const { return separator_; }

protected:
    struct separator_tag {};
    explicit BMenuItem(separator_tag);

private:
    std::string label_;
    std::unique_ptr<BMessage> message_;
    std::unique_ptr<BPopUpMenu> submenu_;
    char shortcut_ = 0;
    uint32 modifiers_ = 0;
    bool enabled_ = true;
    bool separator_ = false;
    std::optional<rgb_color> swatch_;
    std::string accessible_name_;
    std::string note_;
};

// A line between groups of items; never highlighted or chosen.
class BSeparatorItem : public BMenuItem {
public:
    BSeparatorItem() : BMenuItem(separator_tag{}) {}
};

// How a shortcut reads to the user: "Ctrl+C", "Ctrl+Shift+C"; empty for none.
std::string shortcut_text(char shortcut, uint32 modifiers);
// How a screen reader names it: "<Control>c", "<Control><Shift>c"; empty
// for none.
std::string accessible_key_binding(char shortcut, uint32 modifiers);
