// SPDX-License-Identifier: MIT
#pragma once

// Conversions between sRGB and the colour spaces other programs write
// colours in, by the formulas of CSS Color 4: HSL, HSV, HWB, Oklab and Oklch,
// and CIE Lab (D65) with the CIEDE2000 difference. Pure functions.

#include "colour/rgb_color.h"

// sRGB components, gamma-encoded, 0 to 1 in gamut (outside it for colours
// an Oklab conversion reached out of gamut).
struct Srgb {
    double r = 0, g = 0, b = 0;
};

// A colour of a cylindrical space: hue in degrees [0, 360), the other two
// 0 to 1 (for Oklch: lightness 0 to 1, chroma unbounded).
struct Polar {
    double hue = 0, first = 0, second = 0;
};

struct Lab {
    double l = 0, a = 0, b = 0;
};

// To bytes: each component clamped to [0, 1] (gamut clipping by clamping),
// then scaled to 255 and rounded half up. Alpha 255.
rgb_color to_bytes(Srgb c);
Srgb to_unit(rgb_color c);

// Hue in degrees (any finite value, taken modulo 360); the other two 0 to 1.
Srgb hsl_to_srgb(double hue, double saturation, double lightness);
Srgb hsv_to_srgb(double hue, double saturation, double value);
Srgb hwb_to_srgb(double hue, double whiteness, double blackness);
Polar srgb_to_hsl(Srgb c);
Polar srgb_to_hsv(Srgb c);

Srgb oklab_to_srgb(Lab c);
Lab srgb_to_oklab(Srgb c);
// Lightness, chroma and hue in degrees.
Srgb oklch_to_srgb(double lightness, double chroma, double hue);
Polar srgb_to_oklch(Srgb c); // hue, lightness (first), chroma (second)

// The other spaces of CSS color(): linear sRGB, Display P3 (gamma-encoded
// as sRGB is) and CIE XYZ against D65 or D50.
Srgb linear_to_srgb(Srgb linear);
Srgb display_p3_to_srgb(Srgb p3);
Srgb xyz_d65_to_srgb(double x, double y, double z);
Srgb xyz_d50_to_srgb(double x, double y, double z);

// CSS lab() and lch(): CIE L*a*b* against the D50 white, adapted to sRGB's
// D65 by the Bradford transform. Lightness 0 to 100, hue in degrees.
Srgb css_lab_to_srgb(Lab c);
Srgb css_lch_to_srgb(double lightness, double chroma, double hue);

// CIE L*a*b* against the D65 white, sRGB's own, and the CIEDE2000 colour
// difference between two such colours.
Lab srgb_to_lab(Srgb c);
double ciede2000(const Lab& x, const Lab& y);
