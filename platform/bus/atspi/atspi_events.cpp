// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_events.h"

#include "platform/bus/atspi/atspi_message.h"

namespace atspi {

DBusMessage* event_signal(const Event& event, std::string_view unique_name) {
    const std::string path = object_path(event.source);
    DBusMessage* signal =
        dbus_message_new_signal(path.c_str(), event.interface_name.c_str(), event.member.c_str());
    if (!signal) {
        return nullptr;
    }
    DBusMessageIter iter;
    dbus_message_iter_init_append(signal, &iter);
    append_string(&iter, event.detail);
    append_basic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, event.detail1);
    append_basic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, event.detail2);
    if (const auto* number = std::get_if<std::int32_t>(&event.data)) {
        append_variant<dbus_int32_t>(&iter, DBUS_TYPE_INT32, "i", *number);
    } else if (const auto* text = std::get_if<std::string>(&event.data)) {
        append_string_variant(&iter, *text);
    } else {
        DBusMessageIter variant;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "(so)", &variant);
        append_object(&variant, unique_name, std::get<ObjectId>(event.data));
        dbus_message_iter_close_container(&iter, &variant);
    }
    DBusMessageIter properties;
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &properties);
    dbus_message_iter_close_container(&iter, &properties);
    return signal;
}

} // namespace atspi
