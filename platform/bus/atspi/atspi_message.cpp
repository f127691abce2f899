// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_message.h"

#include <cstring>

namespace atspi {

namespace {

// D-Bus strings are UTF-8 without NUL: anything else would make libdbus
// abort, so such bytes are replaced.
std::string valid_utf8(std::string_view text) {
    // The copy keeps its length in bytes, since each bad byte is swapped for one '?' and none is
    // removed.
    std::string copy(text);
    for (char& c : copy) {
        if (c == '\0') {
            c = '?';
        }
    }
    if (!dbus_validate_utf8(copy.c_str(), nullptr)) {
        for (char& c : copy) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                c = '?';
            }
        }
    }
    return copy;
}

} // namespace

void append_string(DBusMessageIter* iter, std::string_view text) {
    const std::string copy = valid_utf8(text);
    // libdbus takes the address of a char pointer for string types and copies the text during the
    // append, so `copy` only has to outlive the next call.
    const char* value = copy.c_str();
    dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &value);
}

// Writes the struct (so). The bus name goes through the UTF-8 repair, but the path is passed on as
// it is, so the caller must hand in a valid object path.
void append_reference(DBusMessageIter* iter, std::string_view bus_name, std::string_view path) {
    DBusMessageIter reference;
    dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &reference);
    append_string(&reference, bus_name);
    // A string_view need not end in NUL, which libdbus needs.
    const std::string path_copy(path);
    const char* value = path_copy.c_str();
    dbus_message_iter_append_basic(&reference, DBUS_TYPE_OBJECT_PATH, &value);
    dbus_message_iter_close_container(iter, &reference);
}

void append_object(DBusMessageIter* iter, std::string_view unique_name,
                   const std::optional<ObjectId>& id) {
    if (id) {
        append_reference(iter, unique_name, object_path(*id));
    } else {
        // The null reference is an empty bus name with null_path; an object path may not itself be
        // empty.
        append_reference(iter, "", null_path);
    }
}

// The element type is given when the array is opened, so an empty span still yields a well-formed
// empty au.
void append_uint_array(DBusMessageIter* iter, std::span<const std::uint32_t> values) {
    DBusMessageIter array;
    dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, DBUS_TYPE_UINT32_AS_STRING, &array);
    for (const std::uint32_t value : values) {
        dbus_message_iter_append_basic(&array, DBUS_TYPE_UINT32, &value);
    }
    dbus_message_iter_close_container(iter, &array);
}

void append_empty_string_map(DBusMessageIter* iter) {
    DBusMessageIter array;
    dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{ss}", &array);
    dbus_message_iter_close_container(iter, &array);
}

void append_string_variant(DBusMessageIter* iter, std::string_view text) {
    DBusMessageIter variant;
    dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, DBUS_TYPE_STRING_AS_STRING, &variant);
    append_string(&variant, text);
    dbus_message_iter_close_container(iter, &variant);
}

// Null when libdbus cannot allocate the reply, as in the other reply helpers; otherwise the caller
// owns the reference.
DBusMessage* reply_empty_string_map(DBusMessage* call) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply) {
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply, &iter);
        append_empty_string_map(&iter);
    }
    return reply;
}

DBusMessage* reply_string(DBusMessage* call, std::string_view text) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply) {
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply, &iter);
        append_string(&iter, text);
    }
    return reply;
}

DBusMessage* reply_bool(DBusMessage* call, bool value) {
    // libdbus reads a boolean through the pointer as a 32-bit dbus_bool_t, so a one-byte C++ bool
    // must be widened first.
    return reply_with<dbus_bool_t>(call, DBUS_TYPE_BOOLEAN, value ? TRUE : FALSE);
}

DBusMessage* reply_object(DBusMessage* call, std::string_view unique_name,
                          const std::optional<ObjectId>& id) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply) {
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply, &iter);
        append_object(&iter, unique_name, id);
    }
    return reply;
}

DBusMessage* error_invalid_args(DBusMessage* call, const char* why) {
    return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, why);
}

// Only 0 counts as refused; other values of `taken`, negative ones included, answer true.
DBusMessage* reply_requested(DBusMessage* call, int taken) {
    if (taken == 0) {
        return dbus_message_new_error(call, DBUS_ERROR_LIMITS_EXCEEDED,
                                      "the application has too many requests waiting");
    }
    return reply_bool(call, true);
}

// The whole signature is compared, so "ss" does not pass for "s".
bool has_signature(DBusMessage* call, const char* signature) {
    return std::strcmp(dbus_message_get_signature(call), signature) == 0;
}

} // namespace atspi
