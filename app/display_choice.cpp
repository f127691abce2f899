// SPDX-License-Identifier: MIT
#include "app/display_choice.h"

#include "platform/app/display_registry.h"
#include "platform/displays/displays.h"

#include <cstdlib>

// Hands over the display drivers first, then picks by the environment's name.
void use_chosen_display() {
    set_display_drivers(all_displays());
    choose_display(display_named_by_environment());
}

std::string display_named_by_environment() {
    const char* named = std::getenv("SWATCHWELL_DISPLAY");
    // getenv gives null for an unset variable, and a std::string cannot be built from null.
    return named != nullptr ? named : "";
}
