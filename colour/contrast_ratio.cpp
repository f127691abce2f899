// SPDX-License-Identifier: MIT
#include "colour/contrast_ratio.h"

#include "colour/notation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Computes how strongly two colours contrast and writes the result as a line of text. Each
// component is made linear, the weighted sum gives the luminance, and two luminances give the
// ratio. contrast_line passes that one unrounded ratio both to the text and to the level check, so
// the cut figure never decides a level.
double linear(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relative_luminance(rgb_color c) {
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrast_ratio(rgb_color a, rgb_color b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string ratio_text(double ratio) {
    // A hair's allowance, so that 21 computed as 20.999999999999996 reads 21.
    const auto hundredths = static_cast<long>(std::floor(ratio * 100 + 1e-9));
    char text[32];
    // The padding matters: 704 hundredths must read 7.04, not 7.4.
    std::snprintf(text, sizeof text, "%ld.%02ld:1", hundredths / 100, hundredths % 100);
    return text;
}

std::string contrast_levels(double ratio) {
    std::string levels;
    const auto add = [&](const char* level) {
        if (!levels.empty())
            levels += "  ";
        levels += level;
    };
    // The higher level is tested first, so only one of each kind is added. A ratio of 4.5 gives
    // "AA", "AAA large" and "non-text".
    if (ratio >= 7)
        add("AAA");
    else if (ratio >= 4.5)
        add("AA");
    if (ratio >= 4.5)
        add("AAA large");
    else if (ratio >= 3)
        add("AA large");
    if (ratio >= 3)
        add("non-text");
    return levels;
}

std::string contrast_line(rgb_color c, rgb_color background) {
    const double ratio = contrast_ratio(c, background);
    std::string line = "on " + hash_hex(background) + "  " + ratio_text(ratio);
    const std::string levels = contrast_levels(ratio);
    if (!levels.empty())
        line += "  " + levels;
    return line;
}
