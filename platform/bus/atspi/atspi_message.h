// SPDX-License-Identifier: MIT
#pragma once

// Small helpers over libdbus's message iterators for the shapes AT-SPI
// uses: object references (so), state words au, string maps a{ss}.

#include "platform/bus/atspi/atspi_paths.h"

#include <cstdint>
#include <dbus/dbus.h>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace atspi {

void append_string(DBusMessageIter* iter, std::string_view text);
void append_reference(DBusMessageIter* iter, std::string_view bus_name, std::string_view path);
// Our object, or the null reference for nothing.
void append_object(DBusMessageIter* iter, std::string_view unique_name,
                   const std::optional<ObjectId>& id);
void append_uint_array(DBusMessageIter* iter, std::span<const std::uint32_t> values);
void append_empty_string_map(DBusMessageIter* iter);

template <typename Value> void append_basic(DBusMessageIter* iter, int type, Value value) {
    dbus_message_iter_append_basic(iter, type, &value);
}
// A variant holding one basic value.
template <typename Value>
void append_variant(DBusMessageIter* iter, int type, const char* signature, Value value) {
    DBusMessageIter variant;
    dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, &value);
    dbus_message_iter_close_container(iter, &variant);
}
void append_string_variant(DBusMessageIter* iter, std::string_view text);

// A reply holding one basic value.
template <typename Value> DBusMessage* reply_with(DBusMessage* call, int type, Value value) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply) {
        dbus_message_append_args(reply, type, &value, DBUS_TYPE_INVALID);
    }
    return reply;
}
// A reply holding one array of that element signature, filled by
// fill(DBusMessageIter* array).
template <typename Fill>
DBusMessage* reply_with_array(DBusMessage* call, const char* signature, Fill fill) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (!reply) {
        return nullptr;
    }
    DBusMessageIter iter;
    DBusMessageIter array;
    dbus_message_iter_init_append(reply, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, signature, &array);
    fill(&array);
    dbus_message_iter_close_container(&iter, &array);
    return reply;
}
// A reply holding an empty a{ss}: attributes the objects do not have.
DBusMessage* reply_empty_string_map(DBusMessage* call);
DBusMessage* reply_string(DBusMessage* call, std::string_view text);
DBusMessage* reply_bool(DBusMessage* call, bool value);
DBusMessage* reply_object(DBusMessage* call, std::string_view unique_name,
                          const std::optional<ObjectId>& id);

DBusMessage* error_invalid_args(DBusMessage* call, const char* why);
// The answer to a call that asked the program for input: true once it was
// taken, else an error saying that too many wait already.
DBusMessage* reply_requested(DBusMessage* call, int taken);

// The call's arguments when its signature is exactly `signature`.
bool has_signature(DBusMessage* call, const char* signature);

} // namespace atspi
