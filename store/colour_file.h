#pragma once

// Saving a colour as a colour file (docs/file-formats.md): the file
// <path2app><base name>.rgb holding "#RRGGBB", the attributes "RGBCOLOR",
// "hex_color" and "dez_color", both icons and the type "image/x-rgbcolor".

#include "colour/rgb_color.h"

#include <string>

inline constexpr const char* colour_file_type = "image/x-rgbcolor";

// The file's path: the decimal name when dez_checked, the hex name when
// hex_checked (the hex name also when neither is), the colour's name when
// name_checked and name_enabled. Never truncated.
std::string colour_file_path(rgb_color colour, bool name_checked, bool name_enabled,
                             bool hex_checked, bool dez_checked, const std::string& path2app);

// Writes the file. Prints "FileToSave: '<path>'\n", "NO ShortDescription !\n"
// when the type had no description (it is then set to "RGB-Color") and
// "Bad Node! \n" when the file cannot be reached for its attributes.
// Failures are otherwise silent.
void save_colour_file(rgb_color colour, bool name_checked, bool name_enabled, bool hex_checked,
                      bool dez_checked, const std::string& path2app);
