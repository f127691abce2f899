// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_keys.h"

#include "platform/bus/atspi/atspi_message.h"

#include <cstring>

namespace atspi {

DBusMessage* key_notification(const bus_a11y_key& key) {
    DBusMessage* call =
        dbus_message_new_method_call(registry_bus_name, device_event_controller_path,
                                     device_event_controller, "NotifyListenersSync");
    if (!call) {
        return nullptr;
    }
    DBusMessageIter iter;
    DBusMessageIter event;
    dbus_message_iter_init_append(call, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &event);
    append_basic<dbus_uint32_t>(&event, DBUS_TYPE_UINT32, key.type);
    append_basic<dbus_int32_t>(&event, DBUS_TYPE_INT32, key.keysym);
    // The code and the modifiers as 16 bits: the registry's own reading
    // (its published interface says 32, which it refuses).
    append_basic<dbus_int16_t>(&event, DBUS_TYPE_INT16, static_cast<dbus_int16_t>(key.keycode));
    append_basic<dbus_int16_t>(&event, DBUS_TYPE_INT16, static_cast<dbus_int16_t>(key.modifiers));
    append_basic<dbus_int32_t>(&event, DBUS_TYPE_INT32, key.timestamp);
    // Only valid UTF-8 goes on the bus; libdbus would refuse the message.
    const char* text = key.text != nullptr && dbus_validate_utf8(key.text, nullptr) ? key.text : "";
    append_string(&event, text);
    append_basic<dbus_bool_t>(&event, DBUS_TYPE_BOOLEAN, key.is_text ? TRUE : FALSE);
    dbus_message_iter_close_container(&iter, &event);
    return call;
}

bool key_consumed(DBusMessage* reply) {
    if (!reply || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        return false;
    }
    DBusMessageIter iter;
    if (!dbus_message_iter_init(reply, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_BOOLEAN) {
        return false;
    }
    dbus_bool_t consumed = FALSE;
    dbus_message_iter_get_basic(&iter, &consumed);
    return consumed != FALSE;
}

std::optional<std::size_t> keystroke_listener_count(DBusMessage* reply) {
    if (!reply || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        return std::nullopt;
    }
    DBusMessageIter iter;
    DBusMessageIter array;
    if (!dbus_message_iter_init(reply, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
        return std::nullopt;
    }
    dbus_message_iter_recurse(&iter, &array);
    std::size_t count = 0;
    while (dbus_message_iter_get_arg_type(&array) != DBUS_TYPE_INVALID) {
        ++count;
        dbus_message_iter_next(&array);
    }
    return count;
}

} // namespace atspi
