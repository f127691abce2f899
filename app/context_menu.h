// SPDX-License-Identifier: MIT
#pragma once

// The window's context menu and the keys that do the same without it.

#include "colour/rgb_color.h"

class BPopUpMenu;
class BWindow;

// "Copy Hex", "Copy rgb()", "Copy as" (a submenu of forms of colour),
// "Paste", "Pick Color from Screen", "Save Color", "Show Saved Colors",
// "Quit", each showing its key (where it has one). Not yet opened; its items
// send their messages to window.
BPopUpMenu* make_context_menu(BWindow* window, rgb_color colour);

// Binds the menu's keys, and Ctrl+W, to the window. Pre: the window is
// locked or not yet shown.
void bind_window_keys(BWindow* window);
