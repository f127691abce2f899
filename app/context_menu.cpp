// SPDX-License-Identifier: MIT
#include "app/context_menu.h"

#include "app/contrast_menu.h"
#include "app/copy_as_menu.h"
#include "app/huemar_window.h"
#include "app/recent_menu.h"
#include "app/window_commands.h"
#include "platform/app/app_defs.h"
#include "platform/interface/pop_up_menu.h"

namespace {

// One table of labels, messages and keys feeds both the context menu and the window's shortcuts,
// so a changed row alters the two together. The menu builder also slips submenus in after
// particular rows; the key binder passes over these.
struct Command {
    const char* label;
    uint32 what;
    // 0 means no key, and bind_window_keys then adds no shortcut for the row.
    char key;
    uint32 modifiers;
};

// Quit closes the window exactly as its close button does.
constexpr Command commands[] = {
    {"Copy Hex", CMD_COPY_HEX, 'c', 0}, {"Copy rgb()", CMD_COPY_RGB, 'c', B_SHIFT_KEY},
    {"Paste", CMD_PASTE, 'v', 0},       {"Pick Color from Screen", CMD_PICK_SCREEN, 'p', 0},
    {"Save Color", MSG_SAVE, 's', 0},   {"Show Saved Colors", CMD_SHOW_SAVED, 0, 0},
    {"Quit", B_QUIT_REQUESTED, 'q', 0},
};

} // namespace

BPopUpMenu* make_context_menu(BWindow* window, const ContextMenuContents& contents) {
    auto* menu = new BPopUpMenu("context menu");
    for (const Command& command : commands) {
        menu->AddItem(new BMenuItem(command.label, new BMessage(command.what), command.key,
                                    command.modifiers));
        // Submenus are placed by command, not by index, so they follow their row if the table is
        // reordered. Seven rows and three submenus make ten items.
        if (command.what == CMD_COPY_RGB)
            menu->AddItem(new BMenuItem(make_copy_as_menu(contents.colour, contents.own)));
        if (command.what == CMD_PICK_SCREEN) {
            menu->AddItem(new BMenuItem(make_recent_menu(contents.recent)));
            menu->AddItem(new BMenuItem(make_contrast_menu(contents.colour, contents.recent)));
        }
    }
    // Comes after the loop, as it reaches just the items already added.
    menu->SetTargetForItems(window);
    return menu;
}

void bind_window_keys(BWindow* window) {
    for (const Command& command : commands)
        if (command.key != 0)
            window->AddShortcut(static_cast<uint32>(command.key), command.modifiers,
                                new BMessage(command.what));
    // Has no row of its own, so the menu shows Quit once, with 'q'.
    window->AddShortcut('w', 0, new BMessage(B_QUIT_REQUESTED));
}
