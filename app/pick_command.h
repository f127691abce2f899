// SPDX-License-Identifier: MIT
#pragma once

// swatchwell --pick: one colour picked from the screen without the window,
// printed on standard output. No settings are read or written, and no
// running window is asked for anything.

#include "colour/rgb_color.h"

#include <chrono>
#include <optional>
#include <string>

// The forms --format takes: "hex" (#RRGGBB), "rgb", "hsl", "hsv", "oklch",
// "decimal", "name" (the name, or the nearest); nothing for another word.
std::optional<std::string> picked_colour_text(rgb_color colour, const std::string& format);

// How long --copy keeps a picked colour on the clipboard at most, when no
// other program takes the clipboard before.
inline constexpr auto copy_held_at_most = std::chrono::hours(1);

// Picks, prints and returns the exit status: 0 with a colour printed, 1 for
// a cancelled pick (nothing printed) or one that could not be made (one line
// on standard error), 2 for a format it does not know. With copy the colour
// goes on the clipboard too, held by a process of its own in a session of
// its own (nothing of the terminal's), until another program takes the
// clipboard or copy_held_at_most has passed: the command itself returns at
// once.
int run_pick_command(const std::string& format, bool copy);
