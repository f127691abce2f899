// SPDX-License-Identifier: MIT
#pragma once

// swatchwell --pick: one colour picked from the screen without the window,
// printed on standard output. No settings are read or written, and no
// running window is asked for anything.

#include "colour/rgb_color.h"

#include <optional>
#include <string>

// The forms --format takes: "hex" (#RRGGBB), "rgb", "hsl", "hsv", "oklch",
// "decimal", "name" (the name, or the nearest); nothing for another word.
std::optional<std::string> picked_colour_text(rgb_color colour, const std::string& format);

// Picks, prints and returns the exit status: 0 with a colour printed, 1 for
// a cancelled pick (nothing printed) or one that could not be made (one line
// on standard error), 2 for a format it does not know.
int run_pick_command(const std::string& format);
