// SPDX-License-Identifier: MIT
#pragma once

// Thumbnails of colour files for file managers: a square of the file's
// colour, drawn opaque.

#include "colour/rgb_color.h"

#include <string>

inline constexpr int thumbnail_max_size = 1024;

// Writes a size by size PNG of the colour to output: into the regular file
// there, or a new one. False when it cannot be written, or when output is a
// link, FIFO or device; a file it created is then removed.
[[nodiscard]] bool write_thumbnail(rgb_color colour, int size, const std::string& output);
