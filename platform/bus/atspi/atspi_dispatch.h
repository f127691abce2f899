// SPDX-License-Identifier: MIT
#pragma once

// Which handler answers a method call on one of our objects: found by the
// call's path and interface (any of the object's interfaces when it names
// none). Every call gets a reply or a D-Bus error.

#include "platform/bus/atspi/atspi_handlers.h"

#include <dbus/dbus.h>

namespace atspi {

// A new reply or error; nullptr only when out of memory.
DBusMessage* answer_call(const Served& served, DBusMessage* call);

} // namespace atspi
