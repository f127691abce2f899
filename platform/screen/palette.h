// SPDX-License-Identifier: MIT
#pragma once

// The screen's 8-bit palette: 256 colours shown row by row as the colour
// control's 32 by 8 cells. Row 0 is a grey ramp from black (index 0) to
// white (index 31); rows 1 to 7 hold 32 hues each, from deep to pale.

#include "platform/support/rgb_color.h"

#include <array>
#include <cstdint>

inline constexpr int palette_columns = 32;
inline constexpr int palette_rows = 8;

const std::array<rgb_color, 256>& screen_palette();

// Index of the palette colour nearest to (r, g, b) by a perceptual weighting
// of the differences; a colour in the palette maps to its own index. Alpha
// plays no part.
std::uint8_t nearest_palette_index(std::uint8_t r, std::uint8_t g, std::uint8_t b);
