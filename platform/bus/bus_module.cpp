// SPDX-License-Identifier: MIT
// The module's one entry: the table of what it provides.
#include "platform/bus/bus_module.h"

#include "platform/bus/atspi_bridge.h"

namespace {

void pick_colour_unavailable(const char*, bus_pick_done done, void* context) {
    done(context, bus_pick_failed, 0, 0, 0, "this build cannot reach the desktop portal");
}

const bus_module module{
    bus_module_abi_version, pick_colour_unavailable, atspi::start_bridge,
    atspi::publish_window,  atspi::close_window,     atspi::stop_bridge,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const bus_module* bus_module_entry(void) {
    return &module;
}
