// SPDX-License-Identifier: MIT
#pragma once

// Text forms of a colour, hex parsing, the colour-control value and the
// contrast text colour. Pure functions; only txt2col writes to the console.

#include "colour/rgb_color.h"

#include <cstdint>
#include <string>
#include <string_view>

// Six upper-case hex digits, red green blue: "FF0A00".
std::string get_colhexdata(rgb_color c);

// Display decimal "%d,%d,%d": "255,10,0".
std::string get_coldata(rgb_color c);

// Attribute decimal "%d %d %d": "255 10 0".
std::string attribute_decimal(rgb_color c);

// File-name decimal, joined by hyphens: "255-10-0".
std::string file_name_decimal(rgb_color c);

// Hash hex "#%s" over the hex text: "#FF0A00".
std::string hash_hex(rgb_color c);

// The CSS functional form other programs paste: "rgb(255, 10, 0)".
std::string rgb_function_text(rgb_color c);

// Value of one hex digit; anything that is not 1-9, a-f or A-F gives 0.
constexpr int h2u(char digit) {
    if (digit >= '1' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return 0;
}

// Parses hex text into *out (all four fields, alpha 0). A leading '#' is
// skipped and echoed as "#" on standard output. Never rejects: bad or
// missing digits count as 0.
void txt2col(std::string_view text, rgb_color* out);

// The colour control's value: red<<24 | green<<16 | blue<<8, alpha dropped.
constexpr std::int32_t pack(rgb_color c) {
    return static_cast<std::int32_t>((std::uint32_t{c.red} << 24) | (std::uint32_t{c.green} << 16) |
                                     (std::uint32_t{c.blue} << 8));
}

inline constexpr std::uint8_t CLIM = 122;

// Text colour for background c: light grey on dark colours (all three
// components below CLIM), dark grey otherwise; c's alpha is kept.
constexpr rgb_color contrast(rgb_color c) {
    const bool dark = c.red < CLIM && c.green < CLIM && c.blue < CLIM;
    const std::uint8_t grey = dark ? 250 : 2;
    return rgb_color{grey, grey, grey, c.alpha};
}
