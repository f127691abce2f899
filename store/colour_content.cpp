// SPDX-License-Identifier: MIT
#include "store/colour_content.h"

#include <cstdint>

namespace {

// Checks the length, the '#' and all six digits before byte_at() joins digit pairs into bytes, so
// a refused text leaves *colour untouched.
constexpr bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

constexpr int digit_value(char c) {
    // Works only for hex digits, relying on ASCII placing '9' before 'F' before 'a'.
    if (c <= '9')
        return c - '0';
    if (c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

std::uint8_t byte_at(std::string_view hex, std::size_t i) {
    // "7F" gives 7 * 16 + 15 = 127.
    return static_cast<std::uint8_t>(digit_value(hex[i]) * 16 + digit_value(hex[i + 1]));
}

} // namespace

bool parse_colour_content(std::string_view text, rgb_color* colour) {
    if (text.size() == 8 && text.back() == '\n')
        text.remove_suffix(1);
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!is_hex_digit(text[i]))
            return false;
    *colour = rgb_color{byte_at(text, 1), byte_at(text, 3), byte_at(text, 5), 0};
    return true;
}
