// SPDX-License-Identifier: MIT
#pragma once

// Saving a colour as a colour file (docs/file-formats.md): the file
// <path2app><base name>.rgb holding "#RRGGBB", the attributes "RGBCOLOR",
// "hex_color" and "dez_color", both icons and the type "image/x-rgbcolor".

#include "colour/rgb_color.h"
#include "platform/support/support.h"

#include <string>

inline constexpr const char* colour_file_type = "image/x-rgbcolor";

// The file's path: the decimal name when dez_checked, the hex name when
// hex_checked (the hex name also when neither is), the colour's name when
// name_checked and name_enabled. Never truncated.
std::string colour_file_path(rgb_color colour, bool name_checked, bool name_enabled,
                             bool hex_checked, bool dez_checked, const std::string& path2app);

// Writes the file, whole or not at all: everything goes to a temporary
// beside it that is renamed over the name at the end, so a link, FIFO or
// device at the name is replaced, never written through; a directory or a
// write-protected file there is left alone. An existing file's own
// attributes (a user's tags) are carried over. Stale temporaries of killed
// saves in the directory are removed first.
//
// Prints "FileToSave: '<path>'\n", "NO ShortDescription !\n" when the type
// had no description (it is then set to "RGB-Color"), and, on failure,
// "Bad Node! \n" when the file could not be made at all, then
// "Not saved: '<path>': <cause>\n". When only the attributes could not be
// stored (a file system without user attributes), the content is saved and
// "Saved without attributes: '<path>': <cause>\n" says so.
// B_OK when the content was saved. On a failure, *failure (when given) is
// the "Not saved" line without its line end, for telling the user.
status_t save_colour_file(rgb_color colour, bool name_checked, bool name_enabled, bool hex_checked,
                          bool dez_checked, const std::string& path2app,
                          std::string* failure = nullptr);
