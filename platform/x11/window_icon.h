#pragma once

// The application icon as _NET_WM_ICON wants it: for each size, width,
// height and then width * height 0xAARRGGBB pixels, one 32-bit item each.

#include "colour/rgb_color.h"

#include <array>
#include <cstdint>
#include <vector>

// indexed: size * size palette indices, row by row; transparent marks the
// see-through index.
void append_icon(std::vector<std::uint32_t>* out, const std::vector<std::uint8_t>& indexed,
                 int size, const std::array<rgb_color, 256>& palette, std::uint8_t transparent);

// The same icon scaled to target pixels by nearest neighbour (a 48 pixel icon
// from the 32 pixel artwork keeps its hard edges).
std::vector<std::uint8_t> scaled_icon(const std::vector<std::uint8_t>& indexed, int size,
                                      int target);

// 16, 32 and 48 pixel icons of the application, ready for the property.
std::vector<std::uint32_t> application_window_icons();
