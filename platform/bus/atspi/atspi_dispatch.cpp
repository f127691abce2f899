// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_dispatch.h"

#include "platform/bus/atspi/atspi_message.h"

namespace atspi {

namespace {

using Handler = DBusMessage* (*)(const Served&, const Target&, DBusMessage*);

// The name is matched against the interface string in the call. A handler returns its reply, or
// nullptr when it does not answer the method, and the search then goes on.
struct InterfaceHandler {
    const char* name;
    Handler handler;
};

// Order counts for a call that names no interface: the first row whose interface the object has
// and whose handler replies wins.
const InterfaceHandler handlers[] = {
    {iface_accessible, handle_accessible},
    {iface_application, handle_application},
    {iface_component, handle_component},
    {iface_action, handle_action},
    {iface_text, handle_text},
    {iface_editable_text, handle_editable_text},
    {iface_selection, handle_selection},
    {iface_table, handle_table},
    {iface_table_cell, handle_table_cell},
    {iface_properties, handle_properties},
};

} // namespace

// An unknown path is refused before any handler runs, so handlers can rely on a target with valid
// facts.
DBusMessage* answer_call(const Served& served, DBusMessage* call) {
    const char* path = dbus_message_get_path(call);
    const auto id = path ? parse_object_path(path) : std::nullopt;
    const auto facts = id ? served.tree.facts(*id) : std::nullopt;
    if (!facts) {
        return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_OBJECT, "no such object");
    }
    const Target target{*id, *facts};
    const char* asked = dbus_message_get_interface(call);
    // Listing has its own branch because it is neither in the table nor checked with implements.
    if (asked && std::string_view(asked) == iface_interface_listing) {
        if (DBusMessage* reply = handle_interface_listing(target, call)) {
            return reply;
        }
        return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
    }
    for (const auto& entry : handlers) {
        const bool named = asked ? std::string_view(asked) == entry.name : true;
        // Properties skips the implements check, so its handler is tried on any object found.
        const bool served_here =
            std::string_view(entry.name) == iface_properties || implements(target, entry.name);
        if (named && served_here) {
            if (DBusMessage* reply = entry.handler(served, target, call)) {
                return reply;
            }
        }
    }
    // Reached when no handler replied. DoAction on an object without Action ends here, while a
    // misspelt method on an interface it does have falls through to the unknown method error.
    if (asked && std::string_view(asked) != iface_properties && !implements(target, asked)) {
        return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_INTERFACE,
                                      "the object has no such interface");
    }
    return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
}

} // namespace atspi
