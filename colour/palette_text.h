// SPDX-License-Identifier: MIT
#pragma once

// A set of colours as text other programs take: a GIMP palette and CSS
// custom properties. Pure functions.

#include "colour/rgb_color.h"

#include <string>
#include <vector>

// A GIMP palette: "GIMP Palette", its "Name:", then a line a colour, red,
// green and blue in columns of three and, after a tab, the colour's name or
// its "#RRGGBB" (GIMP palettes hold no alpha).
std::string gimp_palette_text(const std::vector<rgb_color>& colours, const std::string& name);

// "--swatchwell-1: #AA5500;" and on, a line a colour.
std::string css_custom_properties_text(const std::vector<rgb_color>& colours);
