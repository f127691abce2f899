// SPDX-License-Identifier: MIT
// org.freedesktop.DBus.Properties over the AT-SPI interfaces' properties.
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_message.h"
#include "platform/bus/atspi/atspi_text.h"

namespace atspi {

namespace {

// Answers Get, GetAll and Set for the properties of the accessibility interfaces.
// handle_properties checks the arguments and whether the target implements the interface;
// append_property then picks the interface's branch and writes the value as a variant. GetAll
// walks the names from property_names through that same function, so the two must agree. Set
// reaches only a value's CurrentValue and the application's Id, which later reads of Id return.
void append_reference_variant(DBusMessageIter* iter, std::string_view bus_name,
                              std::string_view path) {
    DBusMessageIter variant;
    dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "(so)", &variant);
    append_reference(&variant, bus_name, path);
    dbus_message_iter_close_container(iter, &variant);
}

// Returns false without writing for a name it does not know, which lets Get turn the answer into
// an error.
bool append_accessible_property(const Served& served, const Target& target,
                                std::string_view property, DBusMessageIter* iter) {
    if (property == "Name") {
        append_string_variant(iter, target.facts.name);
    } else if (property == "Description" || property == "HelpText" || property == "AccessibleId") {
        // Only Description has a text behind it; the other two are answered with an empty string
        // instead of an error.
        append_string_variant(iter, property == "Description" ? target.facts.description : "");
    } else if (property == "Locale") {
        append_string_variant(iter, "");
    } else if (property == "ChildCount") {
        // The Value type, the type code and the signature must agree, because libdbus reads as
        // many bytes through the pointer as the type code says.
        append_variant<dbus_int32_t>(
            iter, DBUS_TYPE_INT32, "i",
            static_cast<std::int32_t>(served.tree.children(target.id).size()));
    } else if (property == "Parent") {
        // The application's parent is the desktop, which lives under another bus name, so this
        // reference does not use unique_name as the others do.
        if (target.id.is_application()) {
            append_reference_variant(iter, served.desktop_name, served.desktop_path);
        } else {
            const auto parent = served.tree.parent(target.id);
            // Without a parent this gives the same null reference as append_object. The temporary
            // path string lives until the call ends, so the view passed on stays valid.
            append_reference_variant(iter, parent ? served.unique_name : "",
                                     parent ? object_path(*parent) : std::string(null_path));
        }
    } else {
        return false;
    }
    return true;
}

// Takes no target: the values belong to the application as a whole and come from `served`.
bool append_application_property(const Served& served, std::string_view property,
                                 DBusMessageIter* iter) {
    if (property == "ToolkitName") {
        append_string_variant(iter, served.host.application_name);
    } else if (property == "Version") {
        append_string_variant(iter, served.toolkit_version);
    } else if (property == "AtspiVersion") {
        append_string_variant(iter, "2.1");
    } else if (property == "Id") {
        append_variant<dbus_int32_t>(iter, DBUS_TYPE_INT32, "i", served.application_id);
    } else {
        return false;
    }
    return true;
}

// Expects that the caller has checked that the target implements the interface.
DBusMessage* get_all(const Served& served, const Target& target, DBusMessage* call,
                     std::string_view interface_name) {
    return reply_with_array(call, "{sv}", [&](DBusMessageIter* array) {
        for (const std::string_view property : property_names(interface_name)) {
            DBusMessageIter entry;
            dbus_message_iter_open_container(array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            append_string(&entry, property);
            // The result is not looked at, so a name listed by property_names has to be one that
            // append_property writes for this target; otherwise the entry would close with a key
            // and no value.
            append_property(served, target, interface_name, property, &entry);
            dbus_message_iter_close_container(array, &entry);
        }
    });
}

} // namespace

// The list GetAll sends, in this order. An interface not named here gives an empty list and so an
// empty a{sv}. A name added here needs its branch in append_property.
std::vector<std::string_view> property_names(std::string_view interface_name) {
    if (interface_name == iface_accessible) {
        return {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"};
    }
    if (interface_name == iface_application) {
        return {"ToolkitName", "Version", "AtspiVersion", "Id"};
    }
    if (interface_name == iface_action) {
        return {"NActions"};
    }
    if (interface_name == iface_text) {
        return {"CharacterCount", "CaretOffset"};
    }
    if (interface_name == iface_selection) {
        return {"NSelectedChildren"};
    }
    if (interface_name == iface_value) {
        return {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue"};
    }
    if (interface_name == iface_table) {
        return {"NRows", "NColumns", "Caption", "Summary", "NSelectedRows", "NSelectedColumns"};
    }
    if (interface_name == iface_table_cell) {
        return {"ColumnSpan", "Position", "RowSpan", "Table"};
    }
    return {};
}

// The branches written out here append one variant and return true, or append nothing and return
// false. An interface whose condition fails, such as text on a target without a node, falls
// through to the final false.
bool append_property(const Served& served, const Target& target, std::string_view interface_name,
                     std::string_view property, DBusMessageIter* iter) {
    if (interface_name == iface_accessible) {
        return append_accessible_property(served, target, property, iter);
    }
    if (interface_name == iface_application) {
        return append_application_property(served, property, iter);
    }
    if (interface_name == iface_action && property == "NActions") {
        append_variant<dbus_int32_t>(iter, DBUS_TYPE_INT32, "i", 1);
        return true;
    }
    if (interface_name == iface_text && target.facts.node) {
        // A node without text counts as having an empty one. The count serves both properties:
        // with 5 characters, CaretOffset is 5 in an editable field and 0 elsewhere.
        const std::int32_t count = character_count(target.facts.node->text.value_or(""));
        if (property == "CharacterCount") {
            append_variant<dbus_int32_t>(iter, DBUS_TYPE_INT32, "i", count);
            return true;
        }
        if (property == "CaretOffset") {
            // An editable field's caret stays at its end while it has focus.
            const bool editable = (target.facts.states & bus_state_editable) != 0;
            append_variant<dbus_int32_t>(iter, DBUS_TYPE_INT32, "i", editable ? count : 0);
            return true;
        }
    }
    if (interface_name == iface_selection && property == "NSelectedChildren") {
        std::int32_t selected = 0;
        // Only direct children are looked at, not deeper descendants.
        for (const ObjectId child : served.tree.children(target.id)) {
            const auto facts = served.tree.facts(child);
            // && binds tighter than ?:, so the whole condition picks 1 or 0. A child for which the
            // tree has no facts adds nothing, and its states are not read.
            selected += facts && (facts->states & bus_state_selected) ? 1 : 0;
        }
        append_variant<dbus_int32_t>(iter, DBUS_TYPE_INT32, "i", selected);
        return true;
    }
    if (interface_name == iface_value && target.facts.node) {
        return append_value_property(target, property, iter);
    }
    if (interface_name == iface_table && target.facts.node) {
        return append_table_property(served, target, property, iter);
    }
    if (interface_name == iface_table_cell) {
        return append_table_cell_property(served, target, property, iter);
    }
    return false;
}

// The caller owns the returned message. Null means a method other than these three, or that
// libdbus could not allocate a message.
DBusMessage* handle_properties(const Served& served, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    const char* interface_name = nullptr;
    const char* property = nullptr;
    if (method == "GetAll") {
        // dbus_message_get_args does not complain about arguments beyond those asked for; the
        // signature test refuses them. The strings it yields point into `call` and must not be
        // freed or outlive it.
        if (!has_signature(call, "s") ||
            !dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface_name,
                                   DBUS_TYPE_INVALID)) {
            return error_invalid_args(call, "GetAll takes an interface (s)");
        }
        // GetAll reports a missing interface as such, while Get below answers a missing interface
        // and a missing property with the same error.
        if (!implements(target, interface_name)) {
            return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_INTERFACE,
                                          "the object has no such interface");
        }
        return get_all(served, target, call, interface_name);
    }
    if (method == "Get") {
        if (!has_signature(call, "ss") ||
            !dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface_name,
                                   DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID)) {
            return error_invalid_args(call, "Get takes an interface and a property (ss)");
        }
        DBusMessage* reply = dbus_message_new_method_return(call);
        if (!reply) {
            return nullptr;
        }
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply, &iter);
        // The order matters: append_property relies on the interface having been checked, for
        // instance when it answers NActions with 1. On failure the reply, perhaps begun, is
        // dropped and an error takes its place.
        if (!implements(target, interface_name) ||
            !append_property(served, target, interface_name, property, &iter)) {
            dbus_message_unref(reply);
            return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY,
                                          "the object has no such property");
        }
        return reply;
    }
    if (method == "Set") {
        DBusMessageIter iter;
        DBusMessageIter variant;
        dbus_message_iter_init(call, &iter);
        // Has to come before the reads below, which do not check types: once the signature is
        // known to be ssv, each step finds a string, a string and a variant.
        if (!has_signature(call, "ssv")) {
            return error_invalid_args(call, "Set takes an interface, a property and a value");
        }
        dbus_message_iter_get_basic(&iter, &interface_name);
        dbus_message_iter_next(&iter);
        dbus_message_iter_get_basic(&iter, &property);
        dbus_message_iter_next(&iter);
        dbus_message_iter_recurse(&iter, &variant);
        // `variant` already stands on the value inside, and its type is still unchecked here,
        // since the signature says only v.
        if (std::string_view(interface_name) == iface_value &&
            std::string_view(property) == "CurrentValue" && implements(target, iface_value)) {
            return set_current_value(served, target, call, &variant);
        }
        // Besides a field's value, only the registry's Id for the
        // application may be set.
        const bool id = target.id.is_application() &&
                        std::string_view(interface_name) == iface_application &&
                        std::string_view(property) == "Id";
        // Catches each remaining pair of names, including properties that do not exist, so those
        // too are reported as read-only.
        if (!id) {
            return dbus_message_new_error(call, DBUS_ERROR_PROPERTY_READ_ONLY,
                                          "the property cannot be set");
        }
        // get_basic writes whatever type the variant holds, so anything but a 32-bit integer must
        // be turned away before it is stored in application_id.
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_INT32) {
            return error_invalid_args(call, "Id is a number (i)");
        }
        // Stored through a const Served: application_id can be written even so, and
        // append_application_property returns the new value from now on.
        dbus_message_iter_get_basic(&variant, &served.application_id);
        return dbus_message_new_method_return(call);
    }
    return nullptr;
}

} // namespace atspi
