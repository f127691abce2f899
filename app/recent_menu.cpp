// SPDX-License-Identifier: MIT
#include "app/recent_menu.h"

#include "app/window_commands.h"
#include "colour/colour_names.h"
#include "colour/notation.h"
#include "colour/palette_text.h"
#include "platform/interface/pop_up_menu.h"

#include <string>

// Builds the submenu afresh from the list it is given, and the caller owns the result. Each item
// carries its command in a message, with the colour or the finished text inside, so handling a
// choice needs no look back at the menu. An empty list gets a disabled placeholder and keeps the
// other items, greyed out.
BPopUpMenu* make_recent_menu(const std::vector<rgb_color>& recent) {
    auto* menu = new BPopUpMenu("Recent Colors");
    for (const rgb_color colour : recent) {
        const std::string hex = get_colhexdata(colour);
        // is_cwn gives the hex back when the colour has no name, which the comparison below relies
        // on.
        const std::string name = is_cwn(hex);
        const bool named = name != hex;
        auto* message = new BMessage(CMD_TAKE_RECENT);
        // Packed as 0xRRGGBB without alpha: 51, 102, 204 becomes 0x3366CC. The top byte stays
        // zero, so the value is never negative.
        message->AddInt32("colour", static_cast<int32>(uint32{colour.red} << 16 |
                                                       uint32{colour.green} << 8 | colour.blue));
        auto* item =
            new BMenuItem(("#" + hex + (named ? "  " + name : std::string())).c_str(), message);
        item->SetSwatch(colour);
        item->SetAccessibleName(named ? name : "#" + hex);
        menu->AddItem(item);
    }
    if (recent.empty()) {
        auto* none = new BMenuItem("No Recent Colors", nullptr);
        none->SetEnabled(false);
        menu->AddItem(none);
    }
    // The colours out, as a palette for other programs.
    menu->AddItem(new BSeparatorItem);
    // The text is made along with the menu, so a choice copies the list as it stood then.
    const auto copies = [&](const char* label, const std::string& text) {
        auto* message = new BMessage(CMD_COPY_LINE);
        message->AddString("text", text);
        auto* item = new BMenuItem(label, message);
        item->SetEnabled(!recent.empty());
        menu->AddItem(item);
    };
    copies("Copy as GIMP Palette", gimp_palette_text(recent, "Swatchwell recent colours"));
    copies("Copy as CSS Custom Properties", css_custom_properties_text(recent));
    auto* save = new BMenuItem("Save as Palette File", new BMessage(CMD_SAVE_PALETTE));
    save->SetEnabled(!recent.empty());
    menu->AddItem(save);
    menu->AddItem(new BSeparatorItem);
    auto* clear = new BMenuItem("Clear Recent Colors", new BMessage(CMD_CLEAR_RECENT));
    clear->SetEnabled(!recent.empty());
    menu->AddItem(clear);
    return menu;
}
