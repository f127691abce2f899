// SPDX-License-Identifier: MIT
#pragma once

// The X11 display as the program registers it: "x11", there by itself when
// DISPLAY names a server.

#include "platform/app/display_registry.h"

DisplayRegistration x11_display_registration();
