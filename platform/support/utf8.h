// SPDX-License-Identifier: MIT
#pragma once

// Walking UTF-8 text: the one place that knows how its characters are made.

#include <cstddef>
#include <string_view>

// The length in bytes of the well-formed UTF-8 character that text starts
// with, or 0 when it does not start with one (empty text, a stray
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF,
// or a sequence cut short).
std::size_t utf8_character_length(std::string_view text);

// The largest length no greater than at that does not cut a character of
// text in two.
std::size_t utf8_boundary_before(std::string_view text, std::size_t at);
