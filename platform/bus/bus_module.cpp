// SPDX-License-Identifier: MIT
// The module's one entry: the table of what it provides.
#include "platform/bus/bus_module.h"

#include "platform/bus/portal_pick.h"

namespace {

// Provides the table behind the module's entry point: colour picks go to portal_pick_colour, while
// starting accessibility answers NULL and its other calls do nothing.
bus_a11y_bridge* a11y_start_unavailable(const char*, const bus_a11y_host*) {
    return nullptr;
}
void a11y_publish_nothing(bus_a11y_bridge*, const bus_a11y_window*) {}
void a11y_close_nothing(bus_a11y_bridge*, std::uint64_t) {}
void a11y_stop_nothing(bus_a11y_bridge*) {}

// Filled by position, so the order must follow bus_module's fields.
const bus_module module{
    bus_module_abi_version, portal_pick_colour, a11y_start_unavailable,
    a11y_publish_nothing,   a11y_close_nothing, a11y_stop_nothing,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const bus_module* bus_module_entry(void) {
    return &module;
}
