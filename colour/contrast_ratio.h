// SPDX-License-Identifier: MIT
#pragma once

// How readable one colour is on another: the contrast ratio of WCAG 2.2,
// from the relative luminance of sRGB, and the levels it meets. Pure
// functions; alpha plays no part.

#include "colour/rgb_color.h"

#include <string>

// 0 for black to 1 for white.
double relative_luminance(rgb_color c);
// (lighter + 0.05) / (darker + 0.05): 1 to 21, the same either way round.
double contrast_ratio(rgb_color a, rgb_color b);

// The ratio as shown: cut, not rounded, to two decimals ("4.47:1" for
// 4.478), so that a figure never reads as meeting a level the colours miss.
std::string ratio_text(double ratio);

// The levels met, each judged on the exact ratio, the highest of each kind:
// "AAA" (7:1) or "AA" (4.5:1) for text, "AAA large" (4.5:1) or "AA large"
// (3:1) for large text, "non-text" (3:1) for controls and graphics; two
// spaces apart, empty when none is met.
std::string contrast_levels(double ratio);

// "on #FFFFFF  5.74:1  AA  AAA large  non-text": c against background.
std::string contrast_line(rgb_color c, rgb_color background);
