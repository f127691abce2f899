// SPDX-License-Identifier: MIT
// The module's one entry: the table of what it provides.
#include "platform/bus/bus_module.h"

#include "platform/bus/atspi/atspi_bridge.h"
#include "platform/bus/portal/portal_pick.h"

namespace {

const bus_module module{
    bus_module_abi_version, portal_pick_colour,   atspi::start_bridge, atspi::publish_window,
    atspi::close_window,    atspi::stop_bridge,   atspi::announce,     atspi::ask_about_key,
    atspi::update_window,   atspi::published_all,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const bus_module* bus_module_entry(void) {
    return &module;
}
