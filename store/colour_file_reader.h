#pragma once

// Reading a colour back from a colour file: from its "RGBCOLOR" attribute,
// or, for a copy that lost its attributes (cp, vfat, mail, git), from its
// content.

#include "colour/rgb_color.h"

#include <string>
#include <string_view>

enum class colour_origin { none, attribute, content };

// True when text is exactly a colour file's content: "#" and six hex digits
// (either case), optionally followed by one '\n'. The colour is the hex
// text's, with alpha 0, as dropped hex text gives.
[[nodiscard]] bool parse_colour_content(std::string_view text, rgb_color* colour);

// The colour held as the whole content of the regular file at path. Reads at
// most a few bytes; a FIFO, device or directory is never read, and opening
// one never blocks.
[[nodiscard]] bool colour_from_content(const std::string& path, rgb_color* colour);

// The colour of the file at path, links followed: the first four bytes of
// its "RGBCOLOR" attribute when it holds at least four, else its content.
colour_origin read_colour_file(const std::string& path, rgb_color* colour);
