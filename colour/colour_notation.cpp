// SPDX-License-Identifier: MIT
#include "colour/colour_notation.h"

#include "colour/colour_names.h"
#include "colour/colour_spaces.h"
#include "colour/notation.h"
#include "platform/support/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace {

// Past this a component means "as much as it goes"; it keeps every
// arithmetic below finite.
constexpr double largest_component = 1e9;

// The tests here compare character ranges instead of calling the <cctype> functions, so the locale
// has no say and a negative char is an ordinary value that simply fails to match.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Folds ASCII only; bytes of a multi-byte character pass through unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded, so `lower_word` must already be in lower case: "RGB" matches "rgb", but a
// capital in the second argument could not match anything.
bool equal_ignoring_case(std::string_view text, std::string_view lower_word) {
    return text.size() == lower_word.size() &&
           std::equal(text.begin(), text.end(), lower_word.begin(),
                      [](char a, char b) { return lower(a) == b; });
}

// Takes exactly six or eight digits, with or without '#'. The last two of eight must be hex digits
// but are then dropped: "#FF000080" gives 255, 0, 0 with alpha 255. Three-digit forms such as
// "#F00" are refused. read_name also uses this to turn a table row's hex text into a colour.
std::optional<rgb_color> read_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if ((text.size() != 6 && text.size() != 8) ||
        !std::all_of(text.begin(), text.end(), is_hex_digit))
        return std::nullopt;
    // Reads index `at` and the one after it; the size test above keeps the highest, 5, inside the
    // text. "1A" gives 16 * 1 + 10 = 26.
    const auto pair = [&](std::size_t at) {
        return static_cast<std::uint8_t>(16 * h2u(text[at]) + h2u(text[at + 1]));
    };
    return rgb_color{pair(0), pair(2), pair(4), 255};
}

// The unit is kept beside the value because its meaning depends on the place: 50% is 0.5 of an
// rgb() channel but 0.2 of an Oklab axis. The readers below decide which units they accept; `none`
// is the CSS keyword, not a missing unit.
enum class Unit { number, percent, angle, none };

struct Component {
    double value = 0; // an angle in degrees
    Unit unit = Unit::number;
};

// A cursor over text it does not own, so the viewed characters must outlive it. Every step tests
// done() before looking at a character, which keeps at_ at or below the size. There is no error
// state: a failed read shows in the return value.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool done() const { return at_ == text_.size(); }
    std::size_t position() const { return at_; }
    // Leaves the position alone on a mismatch, so callers can use it to try an optional character
    // and carry on.
    bool eat(char c) {
        if (done() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    // Whether there was any.
    bool skip_space() {
        const std::size_t from = at_;
        while (!done() && is_space(text_[at_]))
            ++at_;
        return at_ != from;
    }
    // An empty result is not an error: it means the next character is not a letter, which
    // component() uses to tell a word from a number and a bare number from one with a unit.
    std::string_view letters() {
        const std::size_t from = at_;
        while (!done() && is_letter(text_[at_]))
            ++at_;
        return text_.substr(from, at_ - from);
    }
    std::optional<Component> component();

private:
    std::optional<double> number();
    std::size_t digits() {
        const std::size_t from = at_;
        while (!done() && is_digit(text_[at_]))
            ++at_;
        return at_ - from;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A CSS number: [+-] digits [. digits] [e [+-] digits], or [+-] . digits.
// No "inf" or "nan": those are not numbers to a stylesheet.
std::optional<double> Scanner::number() {
    const std::size_t from = at_;
    // The sign is taken by hand because std::from_chars does not accept a leading '+'. It is put
    // back at the end, and the conversion starts after it.
    const bool negative = eat('-');
    if (!negative)
        eat('+');
    const std::size_t start = at_;
    // Digits on both sides of the point are counted together, so ".5" passes with one while a lone
    // "." or a lone sign has none and is refused.
    std::size_t count = digits();
    if (eat('.'))
        count += digits();
    if (count == 0)
        return std::nullopt;
    bool small = false;
    if (!done() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        const std::size_t mark = at_++;
        const bool minus = eat('-');
        if (!minus)
            eat('+');
        // Remembered because from_chars reports too large and too small with the same error and
        // leaves the value unset; the exponent's sign then tells them apart. "1e-999" becomes 0
        // and "1e999" becomes largest_component.
        small = minus;
        if (digits() == 0)
            at_ = mark; // "1em" is a number and a unit, not an exponent
    }
    double value = 0;
    const char* first = text_.data() + start;
    // The scan above has fixed where the number ends, so from_chars must consume exactly this
    // range; stopping earlier counts as a failure and rewinds to before the sign.
    const char* last = text_.data() + at_;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range)
        value = small ? 0 : largest_component;
    else if (error != std::errc() || end != last) {
        at_ = from;
        return std::nullopt;
    }
    // The value has no sign yet, so one upper cap is enough: the result lies between -1e9 and 1e9.
    value = std::min(value, largest_component);
    return negative ? -value : value;
}

// Reads one value with its unit attached. A word is tried first, and the only one accepted is
// "none"; this is also what refuses "inf" and "nan". On failure the position may have moved, so
// the caller has to give up, as read_arguments does.
std::optional<Component> Scanner::component() {
    const std::string_view word = letters();
    if (!word.empty()) {
        if (equal_ignoring_case(word, "none"))
            return Component{0, Unit::none};
        return std::nullopt;
    }
    const std::optional<double> value = number();
    if (!value)
        return std::nullopt;
    // The percentage stays as written, 50 for "50%"; scaling is left to the reader of each
    // argument.
    if (eat('%'))
        return Component{*value, Unit::percent};
    // The unit must touch the number. In "120 deg" the number ends at the space, and "deg" is then
    // refused as a component of its own.
    const std::string_view unit = letters();
    if (unit.empty())
        return Component{*value, Unit::number};
    constexpr double pi = 3.14159265358979323846;
    // Degrees in one of each unit: "0.25turn" is 0.25 * 360 = 90, and "100grad" is 100 * 0.9 = 90.
    const std::pair<std::string_view, double> angles[] = {
        {"deg", 1}, {"grad", 0.9}, {"rad", 180 / pi}, {"turn", 360}};
    for (const auto& [name, degrees] : angles)
        if (equal_ignoring_case(unit, name))
            return Component{*value * degrees, Unit::angle};
    return std::nullopt;
}

// After read_arguments succeeds, count is 3 or 4 and at[3] is the alpha, if given. The colour is
// worked out from the first three alone.
struct Arguments {
    std::array<Component, 4> at{};
    std::size_t count = 0;
};

// Three components and an optional alpha, either all separated by commas
// or by white space with "/" before the alpha.
std::optional<Arguments> read_arguments(std::string_view body) {
    Scanner scan(body);
    Arguments args;
    std::size_t commas = 0;
    bool slash = false;
    scan.skip_space();
    // Each turn reads a component and then the separator after it. The loop ends only right after
    // a component, so a trailing comma or slash sends it round once more to fail on the missing
    // value.
    for (;;) {
        const std::optional<Component> component = scan.component();
        // The count is tested before the store, so a fifth component is refused instead of written
        // past the array.
        if (!component || args.count == args.at.size())
            return std::nullopt;
        args.at[args.count++] = *component;
        const bool spaced = scan.skip_space();
        if (scan.done())
            break;
        if (scan.eat(',')) {
            ++commas;
        } else if (scan.eat('/')) {
            // One slash at most, and only straight after the third component.
            if (slash || args.count != 3)
                return std::nullopt;
            slash = true;
        } else if (!spaced) {
            // Nothing separates the two components, as in "10%20%".
            return std::nullopt;
        }
        scan.skip_space();
    }
    if (args.count < 3)
        return std::nullopt;
    // With commas, every gap must have one: three components need two, four need three. "1, 2 3"
    // has only one and is refused, as is any mix with "/".
    if (commas > 0 && (slash || commas != args.count - 1))
        return std::nullopt;
    // Four components separated by spaces alone are refused, since the alpha needs its slash.
    if (commas == 0 && args.count == 4 && !slash)
        return std::nullopt;
    if (args.count == 4 && args.at[3].unit == Unit::angle)
        return std::nullopt;
    return args;
}

double clamped(double value, double low, double high) {
    return std::max(low, std::min(value, high));
}

// An rgb() channel, 0 to 1.
std::optional<double> channel(Component c) {
    // 127.5 and 50% both give 0.5; 300 is clamped to 1.
    switch (c.unit) {
    case Unit::number:
        return clamped(c.value / 255, 0, 1);
    case Unit::percent:
        return clamped(c.value / 100, 0, 1);
    case Unit::none:
        return 0.0;
    case Unit::angle:
        break;
    }
    return std::nullopt;
}

// A bare number is taken as degrees. The angle is not wrapped here, so -120 or 480 goes on to the
// conversions as it is.
std::optional<double> hue(Component c) {
    if (c.unit == Unit::percent)
        return std::nullopt;
    return c.value; // none is 0
}

// Saturation, lightness, whiteness and the like, 0 to 1: a bare number
// counts as a percentage, as CSS Color 4 reads it.
std::optional<double> fraction(Component c) {
    // "50" and "50%" both give 0.5, so the unit matters only for refusing an angle.
    if (c.unit == Unit::angle)
        return std::nullopt;
    return clamped(c.value / 100, 0, 1);
}

// Oklab lightness: 1 is 100%.
std::optional<double> ok_lightness(Component c) {
    if (c.unit == Unit::angle)
        return std::nullopt;
    // A bare number is on the 0 to 1 scale here, unlike in fraction(): 0.7 equals 70%, while a
    // bare 70 is clamped to 1 and reads as white.
    return clamped(c.unit == Unit::percent ? c.value / 100 : c.value, 0, 1);
}

// Oklab chroma and axes: 100% is 0.4.
std::optional<double> ok_extent(Component c) {
    if (c.unit == Unit::angle)
        return std::nullopt;
    // Not clamped, because an axis may be negative; apply() raises a negative chroma to 0 itself.
    // 50% gives 50 * 0.004 = 0.2.
    return c.unit == Unit::percent ? c.value * 0.004 : c.value;
}

// CIE lightness: 100 is 100%.
std::optional<double> lab_lightness(Component c) {
    if (c.unit == Unit::angle)
        return std::nullopt;
    // Number and percentage share the 0 to 100 scale, so no conversion is needed.
    return clamped(c.value, 0, 100);
}

// CIE a and b (100% is 125) and chroma (100% is 150).
std::optional<double> lab_extent(Component c, double hundred_percent) {
    if (c.unit == Unit::angle)
        return std::nullopt;
    // With 125 for 100%, "50%" gives 62.5. Negative values pass, as in ok_extent().
    return c.unit == Unit::percent ? c.value * hundred_percent / 100 : c.value;
}

enum class Function { rgb, hsl, hsv, hwb, oklch, oklab, lch, lab, color };

// The forms with a final "a" are plain synonyms, and "hsb" is another name for "hsv"; whether an
// alpha may follow does not depend on the spelling.
std::optional<Function> function_named(std::string_view name) {
    const std::pair<std::string_view, Function> names[] = {
        {"rgb", Function::rgb},     {"rgba", Function::rgb},    {"hsl", Function::hsl},
        {"hsla", Function::hsl},    {"hsv", Function::hsv},     {"hsva", Function::hsv},
        {"hsb", Function::hsv},     {"hsba", Function::hsv},    {"hwb", Function::hwb},
        {"oklch", Function::oklch}, {"oklab", Function::oklab}, {"lch", Function::lch},
        {"lab", Function::lab},     {"color", Function::color},
    };
    for (const auto& [word, function] : names)
        if (equal_ignoring_case(name, word))
            return function;
    return std::nullopt;
}

// Gives each argument to the reader for its place and passes the results to the conversion. Empty
// means that an argument has a unit its place does not allow, such as a percentage for a hue.
std::optional<Srgb> apply(Function function, const Arguments& args) {
    const Component* c = args.at.data();
    switch (function) {
    case Function::rgb: {
        const auto r = channel(c[0]), g = channel(c[1]), b = channel(c[2]);
        if (!r || !g || !b)
            return std::nullopt;
        return Srgb{*r, *g, *b};
    }
    case Function::hsl:
    case Function::hsv:
    case Function::hwb: {
        // The three share one shape, a hue and two fractions, and differ only in the conversion.
        const auto h = hue(c[0]);
        const auto x = fraction(c[1]), y = fraction(c[2]);
        if (!h || !x || !y)
            return std::nullopt;
        if (function == Function::hsl)
            return hsl_to_srgb(*h, *x, *y);
        if (function == Function::hsv)
            return hsv_to_srgb(*h, *x, *y);
        return hwb_to_srgb(*h, *x, *y);
    }
    case Function::oklch: {
        const auto l = ok_lightness(c[0]), chroma = ok_extent(c[1]);
        const auto h = hue(c[2]);
        if (!l || !chroma || !h)
            return std::nullopt;
        // Lightness has been clamped, so this catches exactly 0 and 1, and everything beyond them,
        // before a chroma could tint the result.
        if (*l <= 0 || *l >= 1) // black and white whatever the chroma
            return Srgb{*l, *l, *l};
        return oklch_to_srgb(*l, std::max(0.0, *chroma), *h);
    }
    case Function::oklab: {
        const auto l = ok_lightness(c[0]), a = ok_extent(c[1]), b = ok_extent(c[2]);
        if (!l || !a || !b)
            return std::nullopt;
        if (*l <= 0 || *l >= 1)
            return Srgb{*l, *l, *l};
        return oklab_to_srgb(Lab{*l, *a, *b});
    }
    case Function::color:
        return std::nullopt; // read_color_function
    case Function::lch:
    case Function::lab: {
        const auto l = lab_lightness(c[0]);
        if (!l)
            return std::nullopt;
        // The clamped lightness is exactly 0 or 100 here, so the division gives 0 or 1 for all
        // three channels.
        if (*l <= 0 || *l >= 100) // black and white whatever the rest
            return Srgb{*l / 100, *l / 100, *l / 100};
        if (function == Function::lch) {
            const auto chroma = lab_extent(c[1], 150);
            const auto h = hue(c[2]);
            if (!chroma || !h)
                return std::nullopt;
            return css_lch_to_srgb(*l, std::max(0.0, *chroma), *h);
        }
        const auto a = lab_extent(c[1], 125), b = lab_extent(c[2], 125);
        if (!a || !b)
            return std::nullopt;
        return css_lab_to_srgb(Lab{*l, *a, *b});
    }
    }
    return std::nullopt;
}

// color(space c1 c2 c3 [/ alpha]): a bare number or a percentage of 1.
std::optional<rgb_color> read_color_function(std::string_view body) {
    // Trimming first makes the first white space the one after the space's name, so "color( srgb 1
    // 0 0 )" splits into "srgb" and " 1 0 0".
    body = trimmed(body);
    const std::size_t end = body.find_first_of(ascii_spaces);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view space = body.substr(0, end);
    const std::optional<Arguments> args = read_arguments(body.substr(end));
    // read_arguments also accepts the comma form, which color() does not have, so commas are ruled
    // out here.
    if (!args || body.find(',') != std::string_view::npos)
        return std::nullopt;
    double v[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Component c = args->at[static_cast<std::size_t>(i)];
        if (c.unit == Unit::angle)
            return std::nullopt;
        // Not clamped: values outside 0 to 1 go to the conversion as written. "none" already holds
        // 0.
        v[i] = c.unit == Unit::percent ? c.value / 100 : c.value;
    }
    std::optional<Srgb> colour;
    if (equal_ignoring_case(space, "srgb"))
        colour = Srgb{v[0], v[1], v[2]};
    else if (equal_ignoring_case(space, "srgb-linear"))
        colour = linear_to_srgb(Srgb{v[0], v[1], v[2]});
    else if (equal_ignoring_case(space, "display-p3"))
        colour = display_p3_to_srgb(Srgb{v[0], v[1], v[2]});
    else if (equal_ignoring_case(space, "xyz") || equal_ignoring_case(space, "xyz-d65"))
        colour = xyz_d65_to_srgb(v[0], v[1], v[2]);
    else if (equal_ignoring_case(space, "xyz-d50"))
        colour = xyz_d50_to_srgb(v[0], v[1], v[2]);
    // Still empty when the name matched none of the spaces above.
    if (!colour)
        return std::nullopt;
    return to_bytes(*colour);
}

// The X11 form "rgb:R/G/B", each one to four hex digits scaled to 8 bits.
std::optional<rgb_color> read_x11_rgb(std::string_view text) {
    if (text.size() < 4 || !equal_ignoring_case(text.substr(0, 4), "rgb:"))
        return std::nullopt;
    text.remove_prefix(4);
    std::uint8_t out[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The third part is all that remains, so a further '/' ends up among its digits and fails
        // the hex test. A missing slash gives npos and is refused below.
        const std::size_t end = i < 2 ? text.find('/') : text.size();
        if (end == std::string_view::npos || end == 0 || end > 4)
            return std::nullopt;
        const std::string_view digits = text.substr(0, end);
        if (!std::all_of(digits.begin(), digits.end(), is_hex_digit))
            return std::nullopt;
        unsigned value = 0;
        for (const char d : digits)
            value = value * 16 + static_cast<unsigned>(h2u(d));
        // The largest value that many digits can hold, 15 for one and 65535 for four. Adding half
        // of it rounds to nearest: "8" gives (8 * 255 + 7) / 15 = 136. The largest product, 65535
        // * 255, fits in 32 bits.
        const unsigned top = (1u << (4 * end)) - 1;
        out[i] = static_cast<std::uint8_t>((value * 255 + top / 2) / top);
        text.remove_prefix(i < 2 ? end + 1 : end);
    }
    return rgb_color{out[0], out[1], out[2], 255};
}

// Reads "name(arguments)". A known name without a bracket is refused, not an error, which lets
// "rgb:ff/00/00" go on to read_x11_rgb.
std::optional<rgb_color> read_function(std::string_view text) {
    Scanner scan(text);
    const std::optional<Function> function = function_named(scan.letters());
    if (!function)
        return std::nullopt;
    scan.skip_space();
    // A matched name means the text is not empty, so back() is valid. The '(' just taken and the
    // final ')' are different characters, so the length below cannot wrap: "rgb(1,2,3)" has
    // position 4 and size 10, which leaves 5.
    if (!scan.eat('(') || text.back() != ')')
        return std::nullopt;
    const std::string_view body = text.substr(scan.position(), text.size() - 1 - scan.position());
    // Refuses nested calls such as calc() and a doubled closing bracket.
    if (body.find_first_of("()") != std::string_view::npos)
        return std::nullopt;
    // Has to branch off before read_arguments, which would refuse the space's name as an unknown
    // word.
    if (*function == Function::color)
        return read_color_function(body);
    const std::optional<Arguments> args = read_arguments(body);
    if (!args)
        return std::nullopt;
    const std::optional<Srgb> colour = apply(*function, *args);
    if (!colour)
        return std::nullopt;
    return to_bytes(*colour);
}

// "R, G, B", "R,G,B" or "R G B": integers 0 to 255.
std::optional<rgb_color> read_decimal(std::string_view text) {
    std::array<int, 3> values{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            // Between numbers there must be white space, one comma, or both. A second comma is not
            // skipped, so "1,,2" fails for want of digits.
            const std::size_t from = at;
            while (at < text.size() && is_space(text[at]))
                ++at;
            if (at < text.size() && text[at] == ',') {
                ++at;
                while (at < text.size() && is_space(text[at]))
                    ++at;
            } else if (at == from) {
                return std::nullopt;
            }
        }
        const std::size_t from = at;
        // Looks at up to four digits so that a number that is too long is noticed: "0255" is
        // refused, not split. With at most three left, from_chars cannot overflow.
        while (at < text.size() && is_digit(text[at]) && at - from < 4)
            ++at;
        if (at == from || at - from > 3)
            return std::nullopt;
        std::from_chars(text.data() + from, text.data() + at, values[i]);
        if (values[i] > 255)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    return rgb_color{static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                     static_cast<std::uint8_t>(values[2]), 255};
}

// Empty when the look-up knows no such name; otherwise its hex digits go through read_hex.
std::optional<rgb_color> read_name(std::string_view text) {
    const std::optional<std::string> hex = cwn_hex_for_name(text);
    if (!hex)
        return std::nullopt;
    return read_hex(*hex);
}

// The first of the texts, written with 0, 1, 2... decimals, that reads back
// as c; the most precise if none does.
template <typename Write> std::string shortest_reading_back(rgb_color c, Write write) {
    // Fewer decimals read better but may land on a neighbouring colour, so each text is put
    // through read_colour_notation and compared byte by byte. `write` must therefore produce a
    // form that function reads. Alpha is not compared.
    constexpr int most_decimals = 6;
    std::string text;
    for (int decimals = 0; decimals <= most_decimals; ++decimals) {
        text = write(decimals);
        const std::optional<rgb_color> back = read_colour_notation(text);
        if (back && back->red == c.red && back->green == c.green && back->blue == c.blue)
            break;
    }
    return text;
}

} // namespace

// Rounds to at most `decimals` places and drops what adds nothing: "12.50" becomes "12.5" and
// "3.00" becomes "3".
std::string rounded_number_text(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Zeros are stripped only after a point; without this test "100" would shrink to "1".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    // A small negative value rounds to a signed zero: -0.04 with one decimal is "-0.0", stripped
    // to "-0".
    if (out == "-0")
        out = "0";
    return out;
}

// Tries the notations in turn, names last, and returns the first that matches. The length is
// checked before trimming, so surrounding white space counts towards the limit. The individual
// readers rely on the trimming done here: read_decimal, for one, accepts no space at either end.
std::optional<rgb_color> read_colour_notation(std::string_view text) {
    if (text.size() > longest_notation)
        return std::nullopt;
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    if (auto colour = read_hex(text))
        return colour;
    if (auto colour = read_function(text))
        return colour;
    if (auto colour = read_x11_rgb(text))
        return colour;
    if (auto colour = read_decimal(text))
        return colour;
    return read_name(text);
}

// Empty has two meanings: the text is no colour, or reading it as plain hex already gives the
// right one, as with "FF0000" or "#FF000080". Only when the two readings differ is the colour
// rewritten as hex text.
std::optional<std::string> notation_as_hex_text(std::string_view text) {
    const std::optional<rgb_color> colour = read_colour_notation(text);
    if (!colour)
        return std::nullopt;
    // The hex reading's own view of the text: six characters after an
    // optional '#', ending at a NUL; missing digits count as 0.
    std::string_view hex = text;
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    // With no NUL in the text, find gives npos and the minimum is 6; substr itself stops at the
    // end of a shorter text.
    hex = hex.substr(0, std::min<std::size_t>(6, hex.find('\0')));
    const auto pair = [&](std::size_t at) {
        const char high = at < hex.size() ? hex[at] : '\0';
        const char low = at + 1 < hex.size() ? hex[at + 1] : '\0';
        return static_cast<std::uint8_t>(16 * h2u(high) + h2u(low));
    };
    if (pair(0) == colour->red && pair(2) == colour->green && pair(4) == colour->blue)
        return std::nullopt;
    return hash_hex(*colour);
}

// The conversion runs once and only the rounding is repeated. Pure red needs no decimals: "hsl(0,
// 100%, 50%)" already reads back as 255, 0, 0.
std::string hsl_text(rgb_color c) {
    const Polar hsl = srgb_to_hsl(to_unit(c));
    return shortest_reading_back(c, [&](int d) {
        return "hsl(" + rounded_number_text(hsl.hue, d) + ", " +
               rounded_number_text(hsl.first * 100, d) + "%, " +
               rounded_number_text(hsl.second * 100, d) + "%)";
    });
}

std::string hsv_text(rgb_color c) {
    const Polar hsv = srgb_to_hsv(to_unit(c));
    return shortest_reading_back(c, [&](int d) {
        return "hsv(" + rounded_number_text(hsv.hue, d) + ", " +
               rounded_number_text(hsv.first * 100, d) + "%, " +
               rounded_number_text(hsv.second * 100, d) + "%)";
    });
}

// Written with spaces, not commas, and with lightness as a percentage, which ok_lightness()
// divides by 100 again.
std::string oklch_text(rgb_color c) {
    const Polar lch = srgb_to_oklch(to_unit(c));
    // A grey has no hue: its chroma is rounding noise.
    const bool grey = c.red == c.green && c.green == c.blue;
    return shortest_reading_back(c, [&](int d) {
        // Chroma gets two more decimals than the rest because its numbers are small, 0.4 being
        // 100%; with none, most would round to 0.
        return "oklch(" + rounded_number_text(lch.first * 100, d) + "% " +
               rounded_number_text(grey ? 0 : lch.second, d + 2) + " " +
               rounded_number_text(grey ? 0 : lch.hue, d) + ")";
    });
}

// Gives the comma form that read_decimal accepts, so the text reads back to the same three
// channels; alpha is left out.
std::string decimal_text(rgb_color c) {
    return std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue);
}
