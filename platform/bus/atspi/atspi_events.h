// SPDX-License-Identifier: MIT
#pragma once

// An event as the AT-SPI signal it is sent as: (siiva{sv}) from the
// source's path.

#include "platform/bus/atspi/atspi_diff.h"

#include <dbus/dbus.h>
#include <string_view>

namespace atspi {

// A new signal, or nullptr when out of memory.
DBusMessage* event_signal(const Event& event, std::string_view unique_name);

} // namespace atspi
