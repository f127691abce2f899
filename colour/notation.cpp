// SPDX-License-Identifier: MIT
#include "colour/notation.h"

#include <cstdio>

namespace {

// Prints a colour as text and parses hex text back into one. The bare decimal forms share one
// joiner and differ only in separator, and both hex forms are built by append_hex_byte. Parsing
// reads fixed two-digit positions through h2u; no printed form carries alpha.
std::string decimal_joined(rgb_color c, char separator) {
    std::string text = std::to_string(c.red);
    text += separator;
    text += std::to_string(c.green);
    text += separator;
    text += std::to_string(c.blue);
    return text;
}

// Keeps the leading zero, so 10 is appended as "0A".
void append_hex_byte(std::string& text, std::uint8_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    text += digits[value >> 4];
    text += digits[value & 0x0F];
}

// Positions past the end read as '\0', which h2u counts as 0, so "1" gives 16. The largest pair,
// "FF", gives 16 * 15 + 15 = 255 and still fits the byte.
std::uint8_t pair_value(std::string_view text, std::size_t at) {
    const char high = at < text.size() ? text[at] : '\0';
    const char low = at + 1 < text.size() ? text[at + 1] : '\0';
    return static_cast<std::uint8_t>(16 * h2u(high) + h2u(low));
}

} // namespace

std::string get_colhexdata(rgb_color c) {
    std::string text;
    text.reserve(6);
    append_hex_byte(text, c.red);
    append_hex_byte(text, c.green);
    append_hex_byte(text, c.blue);
    return text;
}

std::string get_coldata(rgb_color c) {
    return decimal_joined(c, ',');
}

std::string attribute_decimal(rgb_color c) {
    return decimal_joined(c, ' ');
}

std::string file_name_decimal(rgb_color c) {
    return decimal_joined(c, '-');
}

std::string rgb_function_text(rgb_color c) {
    return "rgb(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

std::string hash_hex(rgb_color c) {
    std::string text = "#";
    text += get_colhexdata(c);
    return text;
}

void txt2col(std::string_view text, rgb_color* out) {
    if (!text.empty() && text.front() == '#') {
        std::printf("#");
        text.remove_prefix(1);
    }
    out->red = pair_value(text, 0);
    out->green = pair_value(text, 2);
    out->blue = pair_value(text, 4);
    out->alpha = 0;
}
