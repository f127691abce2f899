// SPDX-License-Identifier: MIT
#pragma once

// The window's context menu and the keys that do the same without it.

#include "colour/copy_format.h"
#include "colour/rgb_color.h"

#include <vector>

class BPopUpMenu;
class BWindow;

// What the menu shows besides its fixed items.
struct ContextMenuContents {
    rgb_color colour{};
    std::vector<rgb_color> recent; // newest first
    std::vector<CopyFormat> own;   // the user's copy formats
};

// "Copy Hex", "Copy rgb()", "Copy as" (a submenu of forms of colour),
// "Paste", "Pick Color from Screen", "Recent Colors" and "Contrast" (two
// submenus), "Save Color", "Show Saved Colors", "Quit", each showing its
// key (where it has one). Not yet opened; its items send their messages to
// window.
BPopUpMenu* make_context_menu(BWindow* window, const ContextMenuContents& contents);

// Binds the menu's keys, and Ctrl+W, to the window. Pre: the window is
// locked or not yet shown.
void bind_window_keys(BWindow* window);
