// SPDX-License-Identifier: MIT
#pragma once

// Every display the platform has, as a program registers them
// (set_display_drivers), first tried first: X11, then the headless display,
// which is used only by name.

#include "platform/app/display_registry.h"

#include <vector>

std::vector<DisplayRegistration> all_displays();
