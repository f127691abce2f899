// SPDX-License-Identifier: MIT
#pragma once

// The accessibility bridge behind the module's a11y_* entries: a private
// connection to the accessibility bus, run by a thread of its own, serving
// the object tree of the published windows and telling listeners what
// changed. See bus_module.h for what each entry promises.

#include "platform/bus/bus_module.h"

namespace atspi {

bus_a11y_bridge* start_bridge(const char* bus_address, const bus_a11y_host* host);
void publish_window(bus_a11y_bridge* bridge, const bus_a11y_window* window);
void update_window(bus_a11y_bridge* bridge, const bus_a11y_window* changed);
void published_all(bus_a11y_bridge* bridge);
void close_window(bus_a11y_bridge* bridge, std::uint64_t surface);
void stop_bridge(bus_a11y_bridge* bridge);
void announce(bus_a11y_bridge* bridge, const char* text);
bool ask_about_key(bus_a11y_bridge* bridge, const bus_a11y_key* key, std::uint64_t serial);

} // namespace atspi
