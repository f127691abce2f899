// SPDX-License-Identifier: MIT
#pragma once

// A window's accessible state in the D-Bus module's C types.

#include "platform/app/accessible.h"
#include "platform/bus/bus_module.h"

#include <vector>

// Points into the AccessibleWindow it was made from: valid while that lives
// unchanged.
struct BusAccessibleWindow {
    bus_a11y_window window{};
    std::vector<bus_a11y_node> nodes;
};

BusAccessibleWindow bus_accessible_window(std::uint64_t surface, const AccessibleWindow& window);
