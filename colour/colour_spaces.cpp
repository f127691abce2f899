// SPDX-License-Identifier: MIT
#include "colour/colour_spaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Converts colours between gamma-encoded sRGB and other colour spaces, and measures how different
// two Lab colours look. The CSS spaces form a chain: LCh becomes Lab, Lab becomes XYZ against D50,
// that is adapted to D65, and a matrix then leads to linear sRGB and the gamma curve. Display P3
// joins at the D65 step, while Oklch and Oklab go to linear sRGB directly. Nothing on the way is
// clamped, so colours out of gamut keep components below 0 or above 1 until to_bytes cuts them
// off.
constexpr double pi = std::numbers::pi;

double radians(double degrees) {
    return degrees * pi / 180;
}

double degrees(double radians) {
    return radians * 180 / pi;
}

// fmod keeps the sign of its first argument, so negative hues need a turn added: -240 becomes 120,
// and 600 becomes 240.
double wrap_hue(double hue) {
    hue = std::fmod(hue, 360.0);
    return hue < 0 ? hue + 360 : hue;
}

// Works on the magnitude and puts the sign back, because pow of a negative base with a fractional
// exponent is NaN. For example 0.5 gives about 0.214 and -0.5 gives -0.214.
double to_linear(double v) {
    const double a = std::fabs(v);
    const double linear = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(linear, v);
}

// Inverse of to_linear, with the same mirroring for negative values. The limits correspond:
// 0.04045 / 12.92 is about 0.0031308.
double to_gamma(double v) {
    const double a = std::fabs(v);
    const double encoded = a <= 0.0031308 ? 12.92 * a : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(encoded, v);
}

std::uint8_t to_byte(double v) {
    if (!(v > 0)) // NaN too
        return 0;
    // Both ends are settled before the cast, since converting a double outside the range of the
    // target type is undefined.
    if (v >= 1)
        return 255;
    return static_cast<std::uint8_t>(std::floor(v * 255 + 0.5));
}

// Hue of an sRGB colour with its largest and smallest component, in degrees.
double srgb_hue(Srgb c, double max, double min) {
    const double d = max - min;
    // Greys have no hue; 0 stands in for it, and the division by d is avoided.
    if (d <= 0)
        return 0;
    double hue = 0;
    // Exact comparison works because max is a copy of one of the components. For AA5500 red is
    // largest and (85 - 0) / 170 = 0.5, times 60 gives 30 degrees. Adding 6 when green is below
    // blue keeps the hue positive.
    if (max == c.r)
        hue = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (max == c.g)
        hue = (c.b - c.r) / d + 2;
    else
        hue = (c.r - c.g) / d + 4;
    return wrap_hue(hue * 60);
}

} // namespace

rgb_color to_bytes(Srgb c) {
    return rgb_color{to_byte(c.r), to_byte(c.g), to_byte(c.b), 255};
}

Srgb to_unit(rgb_color c) {
    return Srgb{c.red / 255.0, c.green / 255.0, c.blue / 255.0};
}

Srgb hsl_to_srgb(double hue, double saturation, double lightness) {
    hue = wrap_hue(hue);
    // The farthest a component can lie from the lightness, in either direction.
    const double a = saturation * std::min(lightness, 1 - lightness);
    // The three components follow one curve, shifted by n steps of 30 degrees. For hue 30,
    // saturation 1 and lightness 1/3, a is 1/3. Red has k = 1, the factor -1 and the value 2/3;
    // green has k = 9, the factor 0 and the value 1/3; blue has k = 5, the factor 1 and the value
    // 0. That is AA5500.
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12.0);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return Srgb{f(0), f(8), f(4)};
}

Srgb hsv_to_srgb(double hue, double saturation, double value) {
    hue = wrap_hue(hue);
    // The same idea in steps of 60 degrees, measured down from the value. Hue 30 at value 2/3
    // gives k = 5.5, 3.5 and 1.5, so 0, half and all of the value is taken away.
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 60, 6.0);
        return value - value * saturation * std::max(0.0, std::min({k, 4 - k, 1.0}));
    };
    return Srgb{f(5), f(3), f(1)};
}

Srgb hwb_to_srgb(double hue, double whiteness, double blackness) {
    // The shares leave no room for the hue, so their ratio gives a grey. The sum is at least 1
    // here and can be divided by.
    if (whiteness + blackness >= 1) {
        const double grey = whiteness / (whiteness + blackness);
        return Srgb{grey, grey, grey};
    }
    // The pure hue is squeezed into the range from whiteness to 1 - blackness. For hwb(120 0% 50%)
    // green 1 becomes 0.5.
    Srgb c = hsl_to_srgb(hue, 1, 0.5);
    const double scale = 1 - whiteness - blackness;
    c.r = c.r * scale + whiteness;
    c.g = c.g * scale + whiteness;
    c.b = c.b * scale + whiteness;
    return c;
}

Polar srgb_to_hsl(Srgb c) {
    const double max = std::max({c.r, c.g, c.b});
    const double min = std::min({c.r, c.g, c.b});
    const double lightness = (max + min) / 2;
    const double d = max - min;
    double saturation = 0;
    // At lightness 0 or 1 the divisor would be 0.
    if (d > 0 && lightness > 0 && lightness < 1)
        saturation = (max - lightness) / std::min(lightness, 1 - lightness);
    return Polar{srgb_hue(c, max, min), saturation, lightness};
}

Polar srgb_to_hsv(Srgb c) {
    const double max = std::max({c.r, c.g, c.b});
    const double min = std::min({c.r, c.g, c.b});
    // Black has no saturation; the test on max avoids 0 / 0.
    return Polar{srgb_hue(c, max, min), max > 0 ? (max - min) / max : 0, max};
}

// Oklab's matrices, in the 64-bit form CSS Color 4 publishes, through
// linear sRGB directly.
Srgb oklab_to_srgb(Lab c) {
    const double l_ = c.l + 0.3963377773761749 * c.a + 0.2158037573099136 * c.b;
    const double m_ = c.l - 0.1055613458156586 * c.a - 0.0638541728258133 * c.b;
    const double s_ = c.l - 0.0894841775298119 * c.a - 1.2914855480194092 * c.b;
    // Cubing undoes the cube root in srgb_to_oklab and keeps the sign, which matters for colours
    // out of gamut.
    const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    const double r = 4.0767416360759574 * l - 3.3077115392580616 * m + 0.2309699031821044 * s;
    const double g = -1.2684379732850317 * l + 2.6097573492876887 * m - 0.3413193760026573 * s;
    const double b = -0.0041960761386756 * l - 0.7034186179359362 * m + 1.7076146940746117 * s;
    return Srgb{to_gamma(r), to_gamma(g), to_gamma(b)};
}

Lab srgb_to_oklab(Srgb c) {
    const double r = to_linear(c.r), g = to_linear(c.g), b = to_linear(c.b);
    // cbrt accepts negative sums, unlike pow with 1/3.
    const double l =
        std::cbrt(0.4122214694707629 * r + 0.5363325372617349 * g + 0.0514459932675022 * b);
    const double m =
        std::cbrt(0.2119034958178251 * r + 0.6806995506452344 * g + 0.1073969535369406 * b);
    const double s =
        std::cbrt(0.0883024591900564 * r + 0.2817188391361215 * g + 0.6299787016738222 * b);
    return Lab{0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
               1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
               0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Srgb oklch_to_srgb(double lightness, double chroma, double hue) {
    const double h = radians(wrap_hue(hue));
    // A negative chroma isn't caught here; it would give the opposite hue.
    return oklab_to_srgb(Lab{lightness, chroma * std::cos(h), chroma * std::sin(h)});
}

Polar srgb_to_oklch(Srgb c) {
    const Lab lab = srgb_to_oklab(c);
    const double chroma = std::hypot(lab.a, lab.b);
    // atan2 gives -180 to 180, hence the wrap. For greys a and b are close to 0, so the hue
    // carries no meaning.
    return Polar{wrap_hue(degrees(std::atan2(lab.b, lab.a))), lab.l, chroma};
}

// The matrices of CSS Color 4's sample code.
Srgb linear_to_srgb(Srgb linear) {
    return Srgb{to_gamma(linear.r), to_gamma(linear.g), to_gamma(linear.b)};
}

Srgb xyz_d65_to_srgb(double x, double y, double z) {
    return linear_to_srgb(
        Srgb{3.2409699419045226 * x - 1.537383177570094 * y - 0.4986107602930034 * z,
             -0.9692436362808796 * x + 1.8759675015077202 * y + 0.04155505740717559 * z,
             0.05563007969699366 * x - 0.20397695888897652 * y + 1.0569715142428786 * z});
}

// Through the Bradford adaptation to D65.
Srgb xyz_d50_to_srgb(double x, double y, double z) {
    return xyz_d65_to_srgb(
        0.955473421488075 * x - 0.02309845494876471 * y + 0.06325924320057072 * z,
        -0.0283697093338637 * x + 1.0099953980813041 * y + 0.021041441191917323 * z,
        0.012314014864481998 * x - 0.020507649298898964 * y + 1.330365926242124 * z);
}

Srgb display_p3_to_srgb(Srgb p3) {
    // The matrix holds for linear light, so the gamma curve comes off first.
    const double r = to_linear(p3.r), g = to_linear(p3.g), b = to_linear(p3.b);
    return xyz_d65_to_srgb(0.4865709486482162 * r + 0.26566769316909306 * g +
                               0.1982172852343625 * b,
                           0.2289745640697488 * r + 0.6917385218365064 * g + 0.079286914093745 * b,
                           0.04511338185890264 * g + 1.043944368900976 * b);
}

Srgb css_lab_to_srgb(Lab c) {
    // kappa * epsilon is 8, the lightness where the cube and the straight line meet.
    constexpr double epsilon = 216.0 / 24389, kappa = 24389.0 / 27;
    const double fy = (c.l + 16) / 116;
    const double fx = c.a / 500 + fy;
    const double fz = fy - c.b / 200;
    // Undoes the curve of srgb_to_lab: a cube for lighter values, a line near black.
    const auto inverse = [&](double f) {
        return f * f * f > epsilon ? f * f * f : (116 * f - 16) / kappa;
    };
    // The factors are X and Z of the D50 white for Y = 1, from its chromaticity 0.3457, 0.3585:
    // about 0.9643 and 0.8251.
    return xyz_d50_to_srgb(inverse(fx) * (0.3457 / 0.3585),
                           c.l > kappa * epsilon ? fy * fy * fy : c.l / kappa,
                           inverse(fz) * ((1.0 - 0.3457 - 0.3585) / 0.3585));
}

Srgb css_lch_to_srgb(double lightness, double chroma, double hue) {
    const double h = radians(wrap_hue(hue));
    return css_lab_to_srgb(Lab{lightness, chroma * std::cos(h), chroma * std::sin(h)});
}

Lab srgb_to_lab(Srgb c) {
    const double r = to_linear(c.r), g = to_linear(c.g), b = to_linear(c.b);
    // Linear sRGB to XYZ, each divided by the D65 white's (the matrix's own
    // white, so that white has no chroma).
    constexpr double white_x = 0.4123907992659595 + 0.3575843393838780 + 0.1804807884018343;
    constexpr double white_z = 0.0193308187155918 + 0.1191947797946259 + 0.9505321522496606;
    const double x =
        (0.4123907992659595 * r + 0.3575843393838780 * g + 0.1804807884018343 * b) / white_x;
    // This row adds up to 1, so Y needs no division.
    const double y = 0.2126390058715104 * r + 0.7151686787677559 * g + 0.0721923153607337 * b;
    const double z =
        (0.0193308187155918 * r + 0.1191947797946259 * g + 0.9505321522496606 * b) / white_z;
    constexpr double epsilon = 216.0 / 24389, kappa = 24389.0 / 27;
    const auto f = [](double t) { return t > epsilon ? std::cbrt(t) : (kappa * t + 16) / 116; };
    const double fx = f(x), fy = f(y), fz = f(z);
    return Lab{116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Sharma, Wu and Dalal's formulation, with kL = kC = kH = 1.
double ciede2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double c_mean = (c1 + c2) / 2;
    const double c7 = std::pow(c_mean, 7);
    // Stretches a by up to half for colours near grey and hardly at all for vivid ones. At a mean
    // chroma of 25 the root is of 1/2, so g is about 0.146.
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    const auto hue_of = [](double b, double a) {
        return a == 0 && b == 0 ? 0.0 : wrap_hue(degrees(std::atan2(b, a)));
    };
    const double hp1 = hue_of(x.b, a1), hp2 = hue_of(y.b, a2);

    const double dl = y.l - x.l;
    const double dc = cp2 - cp1;
    double dh = 0;
    // If either colour is grey there is no hue difference. Otherwise the shorter way round counts:
    // from 350 to 10 is -340, which becomes 20.
    if (cp1 * cp2 != 0) {
        dh = hp2 - hp1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    // A length like dl and dc, not an angle, so the three can be combined.
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

    const double l_mean = (x.l + y.l) / 2;
    const double cp_mean = (cp1 + cp2) / 2;
    double hp_mean = hp1 + hp2;
    // With a grey the sum stays as it is, and since the grey's hue is 0 it equals the other hue.
    // Hues more than 180 apart are averaged across 0: 340 and 10 add up to 350 and give 355, not
    // 175.
    if (cp1 * cp2 != 0) {
        if (std::fabs(hp1 - hp2) <= 180)
            hp_mean /= 2;
        else
            hp_mean = hp_mean < 360 ? (hp_mean + 360) / 2 : (hp_mean - 360) / 2;
    }
    const double t =
        1 - 0.17 * std::cos(radians(hp_mean - 30)) + 0.24 * std::cos(radians(2 * hp_mean)) +
        0.32 * std::cos(radians(3 * hp_mean + 6)) - 0.20 * std::cos(radians(4 * hp_mean - 63));
    // Peaks at 30 for a mean hue of 275, in the blues, and fades quickly on both sides.
    const double d_theta = 30 * std::exp(-std::pow((hp_mean - 275) / 25, 2));
    const double cp7 = std::pow(cp_mean, 7);
    const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double l50 = (l_mean - 50) * (l_mean - 50);
    // Lightness differences weigh most around 50, where sl is 1.
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cp_mean;
    const double sh = 1 + 0.015 * cp_mean * t;
    const double rt = -std::sin(radians(2 * d_theta)) * rc;
    const double tl = dl / sl, tc = dc / sc, th = dH / sh;
    // The last term can be negative, but rt stays within 2 in size, so the sum under the root
    // doesn't fall below 0 except by rounding.
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}
