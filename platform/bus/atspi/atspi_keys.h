// SPDX-License-Identifier: MIT
#pragma once

// Keys for the screen reader: the registry's keystroke listeners (a screen
// reader's commands, key echo, interrupting speech) hear every key the
// window gets, before the window does, and may consume it. As messages, so
// that they are tested without a bus.

#include "platform/bus/bus_module.h"

#include <cstddef>
#include <dbus/dbus.h>
#include <optional>

namespace atspi {

inline constexpr const char* registry_bus_name = "org.a11y.atspi.Registry";
inline constexpr const char* device_event_controller_path =
    "/org/a11y/atspi/registry/deviceeventcontroller";
inline constexpr const char* device_event_controller = "org.a11y.atspi.DeviceEventController";
// How long a listener may take before the key goes to the window anyway,
// as toolkits wait.
inline constexpr int key_answer_timeout_ms = 100;

// DeviceEventController.NotifyListenersSync for the key, with the event as
// the registry reads it: (type, keysym, keycode, modifiers, time, text,
// is text), signature (uinnisb). nullptr when out of memory.
DBusMessage* key_notification(const bus_a11y_key& key);
// Whether a NotifyListenersSync reply says a listener consumed the key: a
// reply holding true. An error (a timeout among them) or anything else: no.
bool key_consumed(DBusMessage* reply);
// How many keystroke listeners a GetKeystrokeListeners reply lists; none
// for an error or a reply of another shape.
std::optional<std::size_t> keystroke_listener_count(DBusMessage* reply);

} // namespace atspi
