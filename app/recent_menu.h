// SPDX-License-Identifier: MIT
#pragma once

// The "Recent Colors" submenu of the context menu.

#include "colour/rgb_color.h"

#include <vector>

class BPopUpMenu;

// The colours, newest first, each with its swatch and "#RRGGBB" (and its
// name, when it has one), sending CMD_TAKE_RECENT; then the palette items,
// "Copy as GIMP Palette" and "Copy as CSS Custom Properties" (CMD_COPY_LINE)
// and "Save as Palette File" (CMD_SAVE_PALETTE); then "Clear Recent
// Colors" (CMD_CLEAR_RECENT). With none: "No Recent Colors", and the rest
// disabled. A screen reader names each colour by its name, else its hex.
BPopUpMenu* make_recent_menu(const std::vector<rgb_color>& recent);
