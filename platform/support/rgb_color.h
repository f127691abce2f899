// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The colour record. Stored as bytes (settings file, "RGBCOLOR" attribute) it
// is exactly these four bytes in this order.
struct rgb_color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    friend constexpr bool operator==(const rgb_color&, const rgb_color&) = default;
};

static_assert(sizeof(rgb_color) == 4, "rgb_color must be exactly four bytes");
