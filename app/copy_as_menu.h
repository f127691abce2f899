// SPDX-License-Identifier: MIT
#pragma once

// The "Copy as" submenu of the context menu: the colour in each form other
// programs read, every item labelled with the text it copies.

#include "colour/copy_format.h"
#include "colour/rgb_color.h"

#include <vector>

class BPopUpMenu;

// Items send CMD_COPY_TEXT with the text under "text": #RRGGBB,
// rgb(R, G, B), hsl(), hsv(), oklch(), "R, G, B" and the colour's name (the
// nearest one, shown as "≈ name", where it has none of its own); then the
// user's own formats, each showing its label beside its text.
BPopUpMenu* make_copy_as_menu(rgb_color colour, const std::vector<CopyFormat>& own = {});
