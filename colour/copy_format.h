// SPDX-License-Identifier: MIT
#pragma once

// The user's own forms of a colour: "Label = template" lines whose
// templates name parts of the colour in braces ("0x{HEX}" gives "0xAA5500").
// Pure functions.
//
// Placeholders: {hex} {HEX} six hex digits in lower or upper case; {r} {g}
// {b} 0 to 255; {r%} {g%} {b%} percentages with up to one decimal; {rf}
// {gf} {bf} 0 to 1 with up to three decimals; {h} {s} {l} the numbers of
// the hsl() form; {hsl} {hsv} {oklch} {rgb} the forms "Copy as" offers;
// {name} the colour's name, or the nearest one; {{ and }} are braces.

#include "colour/rgb_color.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t most_copy_formats = 32;
inline constexpr std::size_t longest_copy_format_line = 1024;

struct CopyFormat {
    std::string label;
    std::string pattern;
};

struct CopyFormatError {
    std::size_t line = 0; // from 1
    std::string why;
};

struct CopyFormats {
    std::vector<CopyFormat> formats;
    std::vector<CopyFormatError> errors;
};

// The formats of a file's text, in its order, and why each line that is no
// format is not. Blank lines and lines whose first character other than a
// blank is '#' are skipped; a '#' elsewhere is part of the line. A line is
// "Label = template", split at its first '=', blanks around both dropped.
// Only the first most_copy_formats are taken.
CopyFormats read_copy_formats(std::string_view text);

// Why pattern cannot be expanded (a brace not closed or standing alone, an
// unknown placeholder), empty when it can.
std::string copy_format_fault(std::string_view pattern);

// The pattern with its placeholders filled in. Pre: no fault.
std::string expand_copy_format(std::string_view pattern, rgb_color c);
