// SPDX-License-Identifier: MIT
#pragma once

// Trimming text, the same way for every reader of lines and fields.

#include <string_view>

// ASCII white space: space, tab, line feed, carriage return, form feed and
// vertical tab.
inline constexpr std::string_view ascii_spaces = " \t\n\r\f\v";

// What pads a field within a line: spaces, tabs, and the carriage return of
// a line that ended in CR LF.
inline constexpr std::string_view line_blanks = " \t\r";

// The value of a hex digit (either case), -1 for any other character.
constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The first line of *text, without its line feed; *text goes on after it.
constexpr std::string_view next_line(std::string_view* text) {
    const std::size_t end = text->find('\n');
    const std::string_view line = text->substr(0, end);
    *text = end == std::string_view::npos ? std::string_view() : text->substr(end + 1);
    return line;
}

// text without the characters of `spaces` at either end.
constexpr std::string_view trimmed(std::string_view text, std::string_view spaces = ascii_spaces) {
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}
