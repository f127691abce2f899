// SPDX-License-Identifier: MIT
#include "app/contrast_menu.h"

#include "app/window_commands.h"
#include "colour/contrast_ratio.h"
#include "platform/interface/pop_up_menu.h"

#include <string>

namespace {

// Builds a submenu of contrast lines for a colour against white, black and at most one recent
// colour, each line carrying its own text to copy. Alpha is ignored when colours are compared.
bool same_colour(rgb_color a, rgb_color b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

BPopUpMenu* make_contrast_menu(rgb_color colour, const std::vector<rgb_color>& recent) {
    auto* menu = new BPopUpMenu("Contrast");
    std::vector<rgb_color> backgrounds = {{255, 255, 255, 255}, {0, 0, 0, 255}};
    // The list is newest first, so the latest differing colour wins: for red with recent red,
    // blue, green, blue is added.
    for (const rgb_color previous : recent)
        if (!same_colour(previous, colour)) {
            backgrounds.push_back(previous);
            break;
        }
    for (const rgb_color background : backgrounds) {
        const std::string line = contrast_line(colour, background);
        auto* message = new BMessage(CMD_COPY_LINE);
        message->AddString("text", line);
        auto* item = new BMenuItem(line.c_str(), message);
        item->SetSwatch(background);
        menu->AddItem(item);
    }
    return menu;
}
