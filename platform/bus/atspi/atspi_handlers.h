// SPDX-License-Identifier: MIT
#pragma once

// The method handlers of each AT-SPI interface. Each takes the call and
// answers a reply (or a D-Bus error), or nullptr when the interface has no
// such method. They run on the bridge's thread.

#include "platform/bus/atspi/atspi_tree.h"
#include "platform/bus/bus_module.h"

#include <dbus/dbus.h>
#include <string>

namespace atspi {

inline constexpr const char* iface_accessible = "org.a11y.atspi.Accessible";
inline constexpr const char* iface_application = "org.a11y.atspi.Application";
inline constexpr const char* iface_component = "org.a11y.atspi.Component";
inline constexpr const char* iface_action = "org.a11y.atspi.Action";
inline constexpr const char* iface_text = "org.a11y.atspi.Text";
inline constexpr const char* iface_editable_text = "org.a11y.atspi.EditableText";
inline constexpr const char* iface_selection = "org.a11y.atspi.Selection";
inline constexpr const char* iface_value = "org.a11y.atspi.Value";
inline constexpr const char* iface_table = "org.a11y.atspi.Table";
inline constexpr const char* iface_table_cell = "org.a11y.atspi.TableCell";
inline constexpr const char* iface_properties = "org.freedesktop.DBus.Properties";
inline constexpr const char* iface_interface_listing = "org.freedesktop.DBus.Introspectable";

// What a handler may read, and where a screen reader's requests go.
struct Served {
    const ObjectTree& tree;
    std::string unique_name;  // ours on the bus
    std::string desktop_name; // the application's parent
    std::string desktop_path;
    const bus_a11y_host& host;
    std::int32_t& application_id; // Application.Id, set by the registry
    std::string toolkit_version;
};

// The object a call is about, found.
struct Target {
    ObjectId id;
    ObjectFacts facts;
};

// The interfaces the object implements, Accessible first.
std::vector<std::string> interfaces_of(const Target& target);
bool implements(const Target& target, std::string_view interface_name);

DBusMessage* handle_accessible(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_application(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_component(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_action(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_text(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_editable_text(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_selection(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_table(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_table_cell(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_properties(const Served& served, const Target& target, DBusMessage* call);
DBusMessage* handle_interface_listing(const Target& target, DBusMessage* call);

// The value of one property as a variant appended to iter; false for an
// unknown property.
bool append_property(const Served& served, const Target& target, std::string_view interface_name,
                     std::string_view property, DBusMessageIter* iter);
// The properties of an interface, for GetAll.
std::vector<std::string_view> property_names(std::string_view interface_name);

// A table with rows (its cells' count per row given), and a cell in one.
bool is_table(const Node& node);
bool is_table_cell(const Target& target);
bool append_table_property(const Served& served, const Target& target, std::string_view property,
                           DBusMessageIter* iter);
bool append_table_cell_property(const Served& served, const Target& target,
                                std::string_view property, DBusMessageIter* iter);

// Value's properties, and Properties.Set of its CurrentValue (the variant
// read from the call), which asks the program to type the value.
bool append_value_property(const Target& target, std::string_view property, DBusMessageIter* iter);
DBusMessage* set_current_value(const Served& served, const Target& target, DBusMessage* call,
                               DBusMessageIter* variant);

} // namespace atspi
