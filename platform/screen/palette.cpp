// SPDX-License-Identifier: MIT
#include "platform/screen/palette.h"

#include <cmath>
#include <limits>

namespace {

// Builds a 256-colour table once and searches it for the closest match to a given colour.
// build_palette fills the grey row directly and gets the other rows from from_hsv, which takes hue
// in degrees and saturation and value from 0 to 1. Lookups then scan the finished table with
// distance, so they share the same colours and indices.
rgb_color from_hsv(double hue, double saturation, double value) {
    const double c = value * saturation;
    const double h = std::fmod(hue / 60.0, 6.0);
    // The second strongest channel rises and falls within each pair of sectors: hue 90 gives h =
    // 1.5 and x = c / 2, so full saturation and value yield (128, 255, 0).
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    if (h < 1) {
        r = c, g = x;
    } else if (h < 2) {
        r = x, g = c;
    } else if (h < 3) {
        g = c, b = x;
    } else if (h < 4) {
        g = x, b = c;
    } else if (h < 5) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    const double m = value - c;
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255.0)); };
    return rgb_color{byte(r + m), byte(g + m), byte(b + m), 255};
}

std::array<rgb_color, 256> build_palette() {
    std::array<rgb_color, 256> palette{};
    for (int i = 0; i < palette_columns; ++i) {
        // Dividing by 31 rather than 32 makes the last step exactly 255.
        const auto grey = static_cast<std::uint8_t>(std::lround(i * 255.0 / (palette_columns - 1)));
        palette[static_cast<std::size_t>(i)] = rgb_color{grey, grey, grey, 255};
    }
    // Saturation and value of rows 1 to 7: from deep shades to pale tints.
    constexpr double shades[7][2] = {{1.0, 0.35}, {1.0, 0.6},  {1.0, 0.8}, {1.0, 1.0},
                                     {0.7, 1.0},  {0.45, 1.0}, {0.22, 1.0}};
    for (int row = 1; row < palette_rows; ++row) {
        for (int column = 0; column < palette_columns; ++column) {
            // Dividing by 32 stops at 348.75 degrees, since 360 would repeat the red of column 0.
            const double hue = column * 360.0 / palette_columns;
            palette[static_cast<std::size_t>(row * palette_columns + column)] =
                from_hsv(hue, shades[row - 1][0], shades[row - 1][1]);
        }
    }
    return palette;
}

// "Redmean" weighting: a cheap perceptual distance that weighs red and blue
// by how light the pair is, close to CIE76 for picking the nearest swatch.
long distance(rgb_color a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const long mean_red = (long{a.red} + r) / 2;
    const long dr = long{a.red} - r;
    const long dg = long{a.green} - g;
    const long db = long{a.blue} - b;
    // Shifting by 8 divides by 256, so red weighs from 2 to just under 3 as the mean rises, blue
    // the reverse, and green stays at 4.
    return (((512 + mean_red) * dr * dr) >> 8) + 4 * dg * dg + (((767 - mean_red) * db * db) >> 8);
}

} // namespace

const std::array<rgb_color, 256>& screen_palette() {
    // Built on the first call; the returned reference stays valid for later callers.
    static const std::array<rgb_color, 256> palette = build_palette();
    return palette;
}

std::uint8_t nearest_palette_index(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const auto& palette = screen_palette();
    long best = std::numeric_limits<long>::max();
    std::uint8_t best_index = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long d = distance(palette[i], r, g, b);
        // The strict comparison lets the lowest index win a tie.
        if (d < best) {
            best = d;
            best_index = static_cast<std::uint8_t>(i);
            if (d == 0)
                break;
        }
    }
    return best_index;
}
