// SPDX-License-Identifier: MIT
#pragma once

// The window's icons as _NET_WM_ICON wants them: for each picture, width,
// height and then width * height 0xAARRGGBB pixels, one 32-bit item each.

#include "platform/app/display_backend.h"

#include <cstdint>
#include <vector>

// Pictures whose pixels do not match their size are left out.
std::vector<std::uint32_t> net_wm_icon(const std::vector<SurfaceIcon>& icons);
