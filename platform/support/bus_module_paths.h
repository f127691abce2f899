// SPDX-License-Identifier: MIT
#pragma once

// Where the program's D-Bus module may be, first found first used. The
// platform knows no application: the program sets them, once, before anything
// reads them (a second set, or one after the first read, ends the program:
// set_once.h); unset, there are none.

#include <string>
#include <vector>

void set_bus_module_paths(std::vector<std::string> paths);
const std::vector<std::string>& bus_module_paths();
