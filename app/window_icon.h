// SPDX-License-Identifier: MIT
#pragma once

// The application icon as the window shows it to the desktop.

#include "platform/app/display_backend.h"

#include <cstdint>
#include <vector>

// The application icon over the screen palette at 16, 32 and 48 pixels,
// transparent where the icon marks it. The 48 pixel one is the 32 pixel
// artwork scaled by nearest neighbour, so its edges stay hard.
std::vector<SurfaceIcon> application_window_icons();

// Palette indices of a size by size icon scaled to target by nearest
// neighbour; empty when indexed is not size * size.
std::vector<std::uint8_t> scaled_icon(const std::vector<std::uint8_t>& indexed, int size,
                                      int target);
