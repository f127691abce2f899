// SPDX-License-Identifier: MIT
#pragma once

// The recent colours saved as a GIMP palette, "Recent Colors.gpl", in the
// folder colour files are saved in. Written as colour files are: whole, to
// a temporary beside it that replaces the name, never through a link.

#include "colour/rgb_color.h"
#include "platform/support/support.h"

#include <string>
#include <vector>

inline constexpr const char* palette_file_name = "Recent Colors.gpl";

// directory ends in "/" or is empty (the current directory). *path is the
// file written; on failure *failure is the line the console shows,
// "Not saved: '<path>': <reason>".
status_t save_palette_file(const std::vector<rgb_color>& colours, const std::string& directory,
                           std::string* path, std::string* failure);
