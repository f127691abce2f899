// SPDX-License-Identifier: MIT
#pragma once

// Reading a colour back from a colour file: from its "RGBCOLOR" attribute,
// or, for a copy that lost its attributes (cp, vfat, mail, git), from its
// content.

#include "colour/rgb_color.h"
#include "store/colour_content.h"

#include <string>

enum class colour_origin { none, attribute, content };

// The colour held as the whole content of the regular file at path. Reads at
// most a few bytes; a FIFO, device or directory is never read, and opening
// one never blocks.
[[nodiscard]] bool colour_from_content(const std::string& path, rgb_color* colour);

// The colour of the file at path, links followed: the first four bytes of
// its "RGBCOLOR" attribute when it holds at least four, else its content.
colour_origin read_colour_file(const std::string& path, rgb_color* colour);
