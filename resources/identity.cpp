// SPDX-License-Identifier: MIT
#include "resources/identity.h"

#include "platform/screen/palette.h"

#include <cmath>
#include <numbers>

// The icon is a colour wheel: six hue sectors around a white hub, with a
// dark rim, drawn at the requested size so both icons are crisp.
std::vector<std::uint8_t> application_icon(int size) {
    static constexpr std::uint8_t hues[6][3] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                                {0, 255, 255}, {0, 0, 255},   {255, 0, 255}};
    // Eight colours in all: looked up once, not once a pixel (the search
    // walks the whole palette, and the icons are made at start).
    const std::uint8_t white = nearest_palette_index(255, 255, 255);
    const std::uint8_t dark = nearest_palette_index(40, 40, 40);
    std::uint8_t sector_index[6];
    for (int sector = 0; sector < 6; ++sector)
        sector_index[sector] =
            nearest_palette_index(hues[sector][0], hues[sector][1], hues[sector][2]);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size), transparent_index);
    const double centre = (size - 1) / 2.0;
    const double outer = size / 2.0 - 0.5;
    const double rim = outer - (size >= 32 ? 1.6 : 1.1);
    const double hub = size / 6.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x - centre;
            const double dy = y - centre;
            const double r = std::hypot(dx, dy);
            std::uint8_t index = transparent_index;
            if (r <= hub) {
                index = white;
            } else if (r <= rim) {
                double angle = std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
                if (angle < 0)
                    angle += 360.0;
                index = sector_index[static_cast<int>(angle / 60.0) % 6];
            } else if (r <= outer) {
                index = dark;
            }
            pixels[static_cast<std::size_t>(y * size + x)] = index;
        }
    }
    return pixels;
}
