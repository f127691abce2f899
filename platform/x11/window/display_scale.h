// SPDX-License-Identifier: MIT
#pragma once

// The integer factor the window is drawn at on a high-density screen. Pure:
// the caller reads the X resources and the environment.

#include <optional>
#include <string_view>

// Xft.dpi from the text of the root window's RESOURCE_MANAGER property
// ("name:\tvalue" lines); empty when it is absent or not a positive number.
std::optional<double> xft_dpi(std::string_view resources);

// GDK_SCALE, when set to a whole number from 1 to 8, wins; otherwise 1 below
// 144 dpi, 2 from 144 and 3 from 240 (no dpi: 1).
int display_scale(std::optional<double> dpi, const char* gdk_scale);
