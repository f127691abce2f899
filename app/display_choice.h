// SPDX-License-Identifier: MIT
#pragma once

// The display the program runs on: the one SWATCHWELL_DISPLAY names ("x11"
// or "headless"), else X11 (display_registry.h has the rule).

#include <string>

// Registers every display and the one the environment names. Once, before
// the display is first used.
void use_chosen_display();
// What SWATCHWELL_DISPLAY names; empty when it is unset or empty.
std::string display_named_by_environment();
