// SPDX-License-Identifier: MIT
#include "app/recent_menu.h"

#include "app/window_commands.h"
#include "colour/colour_names.h"
#include "colour/notation.h"
#include "platform/interface/pop_up_menu.h"

#include <string>

BPopUpMenu* make_recent_menu(const std::vector<rgb_color>& recent) {
    auto* menu = new BPopUpMenu("Recent Colors");
    for (const rgb_color colour : recent) {
        const std::string hex = get_colhexdata(colour);
        const std::string name = is_cwn(hex);
        const bool named = name != hex;
        auto* message = new BMessage(CMD_TAKE_RECENT);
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
    menu->AddItem(new BSeparatorItem);
    auto* clear = new BMenuItem("Clear Recent Colors", new BMessage(CMD_CLEAR_RECENT));
    clear->SetEnabled(!recent.empty());
    menu->AddItem(clear);
    return menu;
}
