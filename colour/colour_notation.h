// SPDX-License-Identifier: MIT
#pragma once

// Colours in the notations other programs read and write: stylesheets,
// toolkit colour dialogs, design tools. Pure functions.

#include "colour/rgb_color.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Longer text is never read as a notation, so reading stays cheap whatever
// arrives.
inline constexpr std::size_t longest_notation = 256;

// The colour a text names, white space around it ignored:
//   #RRGGBB, RRGGBB, #RRGGBBAA, RRGGBBAA (alpha dropped);
//   rgb()/rgba(), hsl()/hsla(), hwb(), lab(), lch(), oklab(), oklch() as
//   CSS Color 4 reads them (commas or spaces, "/" before an alpha, numbers,
//   percentages, angles, none), and hsv()/hsva()/hsb() like hsl();
//   color() in srgb, srgb-linear, display-p3, xyz, xyz-d65 or xyz-d50;
//   X11's rgb:R/G/B with one to four hex digits each;
//   three decimal components "R, G, B", "R,G,B" or "R G B";
//   a name of the colour-name table or one of its aliases (cwn_hex_for_name).
// Out-of-range components are clamped; an alpha is read and dropped; Lab,
// LCh, Oklab and Oklch colours out of the sRGB gamut are clipped by clamping
// each sRGB component (lightness 0 and 100% are black and white).
// Empty for anything else, short hex such as "#a50" included. The colour's
// alpha is 255.
std::optional<rgb_color> read_colour_notation(std::string_view text);

// What dropped or pasted text hands on to the hex reading (txt2col of its
// first six characters, seven after a '#'): the hash hex text of the
// notation it holds, when that reading would take another colour from the
// text as it came. Empty when the text is no notation or already reads
// right, so that such text keeps its own console line.
std::optional<std::string> notation_as_hex_text(std::string_view text);

// The value with at most `decimals` decimals, trailing zeros dropped:
// "33.3", "100".
std::string rounded_number_text(double value, int decimals);

// The forms a colour is copied in. Each reads back (read_colour_notation)
// as the same colour, with no more decimals than that takes.
std::string hsl_text(rgb_color c);     // "hsl(30, 100%, 33.3%)"
std::string hsv_text(rgb_color c);     // "hsv(30, 100%, 66.7%)"
std::string oklch_text(rgb_color c);   // "oklch(55.57% 0.1324 58.05)"
std::string decimal_text(rgb_color c); // "170, 85, 0"
