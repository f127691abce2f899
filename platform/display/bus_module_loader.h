// SPDX-License-Identifier: MIT
#pragma once

// Opens the D-Bus module once, at the first need (a screen reader's bus
// found, a pick through the desktop portal), so that a start without either
// maps no D-Bus library. The places it is looked for are the application's
// (platform/support/bus_module_paths.h), first found first used.

#include "platform/bus/bus_module.h"

// The module, or nullptr when none of the places holds a usable one (the
// first call has printed one line saying why). Any thread.
const bus_module* bus_module_instance();
