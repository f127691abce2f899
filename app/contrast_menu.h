// SPDX-License-Identifier: MIT
#pragma once

// The "Contrast" submenu of the context menu: how readable the colour is on
// white, on black and on the previous colour.

#include "colour/rgb_color.h"

#include <vector>

class BPopUpMenu;

// One item for each background, with its swatch, reading as
// contrast_line(colour, background) and copying that line (CMD_COPY_LINE).
// The previous colour is the newest of recent that is not colour; without
// one there are two items.
BPopUpMenu* make_contrast_menu(rgb_color colour, const std::vector<rgb_color>& recent);
