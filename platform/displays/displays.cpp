// SPDX-License-Identifier: MIT
#include "platform/displays/displays.h"

#include "platform/headless/headless_registration.h"
#include "platform/x11/window/x11_registration.h"

// Gathers each display's registration into one list, X11 ahead of the headless display.
std::vector<DisplayRegistration> all_displays() {
    return {x11_display_registration(), headless_display_registration()};
}
