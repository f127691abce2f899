// SPDX-License-Identifier: MIT
#pragma once

// The content of a colour file, "#RRGGBB", as the colour it holds. Plain
// values only, so that the image loader other programs load can use it too.

#include "colour/rgb_color.h"

#include <string_view>

// True when text is exactly a colour file's content: "#" and six hex digits
// (either case), optionally followed by one '\n'. The colour is the hex
// text's, with alpha 0, as dropped hex text gives.
[[nodiscard]] bool parse_colour_content(std::string_view text, rgb_color* colour);

// "#RRGGBB\n" and one byte more: enough to tell a longer file apart.
inline constexpr std::size_t colour_content_limit = 9;
