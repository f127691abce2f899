// SPDX-License-Identifier: MIT
#pragma once

// The program's name as the platform shows it: at the start of its console
// lines ("NAME: cannot open the display"), as the window class of a window
// that names none, and in the names of the MIME packages it writes. The
// platform knows no application: the program sets it, once, before anything
// reads it (a second set, or one after the first read, ends the program:
// set_once.h); unset, it is the name the process was started by.

#include <string_view>

void set_program_name(std::string_view name);
const char* program_name();
