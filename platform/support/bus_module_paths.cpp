// SPDX-License-Identifier: MIT
#include "platform/support/bus_module_paths.h"

namespace {

// Keeps one list for the whole process, built on first use; setting it replaces the earlier one
// entirely.
std::vector<std::string>& paths() {
    static std::vector<std::string> held;
    return held;
}

} // namespace

void set_bus_module_paths(std::vector<std::string> list) {
    paths() = std::move(list);
}

const std::vector<std::string>& bus_module_paths() {
    return paths();
}
