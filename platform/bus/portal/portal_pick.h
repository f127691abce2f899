// SPDX-License-Identifier: MIT
#pragma once

// The desktop portal's colour pick (org.freedesktop.portal.Screenshot,
// PickColor, version 2 and later), over a private session bus connection on
// a thread of its own that waits for the Request's Response.

#include "platform/bus/bus_module.h"

// bus_module::pick_colour. done runs exactly once, on the pick's thread (or
// on the caller's when no thread could be started).
void portal_pick_colour(const char* parent_window, bus_pick_done done, void* context);
