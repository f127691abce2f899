// SPDX-License-Identifier: MIT
// org.freedesktop.DBus.Introspectable: the interfaces and method names an
// object serves, enough for bus browsers to list them.
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_message.h"

namespace atspi {

namespace {

struct InterfaceMethods {
    std::string_view name;
    std::initializer_list<std::string_view> methods;
};

const InterfaceMethods known[] = {
    {iface_accessible,
     {"GetChildAtIndex", "GetChildren", "GetIndexInParent", "GetRelationSet", "GetRole",
      "GetRoleName", "GetLocalizedRoleName", "GetState", "GetAttributes", "GetApplication",
      "GetInterfaces"}},
    {iface_application, {"GetLocale"}},
    {iface_component,
     {"Contains", "GetAccessibleAtPoint", "GetExtents", "GetPosition", "GetSize", "GetLayer",
      "GetMDIZOrder", "GrabFocus", "GetAlpha"}},
    {iface_action,
     {"GetDescription", "GetName", "GetLocalizedName", "GetKeyBinding", "GetActions", "DoAction"}},
    {iface_text,
     {"GetStringAtOffset", "GetText", "GetTextBeforeOffset", "GetTextAtOffset",
      "GetTextAfterOffset", "GetCharacterAtOffset", "GetCharacterExtents", "GetOffsetAtPoint",
      "GetNSelections", "GetRangeExtents"}},
    {iface_editable_text, {"SetTextContents", "InsertText", "DeleteText"}},
    {iface_selection,
     {"GetSelectedChild", "SelectChild", "DeselectSelectedChild", "IsChildSelected",
      "DeselectChild"}},
    {iface_table,
     {"GetAccessibleAt",
      "GetIndexAt",
      "GetRowAtIndex",
      "GetColumnAtIndex",
      "GetRowDescription",
      "GetColumnDescription",
      "GetRowExtentAt",
      "GetColumnExtentAt",
      "GetRowHeader",
      "GetColumnHeader",
      "GetSelectedRows",
      "GetSelectedColumns",
      "IsRowSelected",
      "IsColumnSelected",
      "IsSelected",
      "AddRowSelection",
      "AddColumnSelection",
      "RemoveRowSelection",
      "RemoveColumnSelection",
      "GetRowColumnExtentsAtIndex"}},
    {iface_table_cell, {"GetRowColumnSpan", "GetColumnHeaderCells", "GetRowHeaderCells"}},
};

std::string property_type(std::string_view property) {
    if (property == "Parent" || property == "Caption" || property == "Summary" ||
        property == "Table") {
        return "(so)";
    }
    if (property == "Position") {
        return "(ii)";
    }
    if (property == "MinimumValue" || property == "MaximumValue" ||
        property == "MinimumIncrement" || property == "CurrentValue") {
        return "d";
    }
    const bool number = property == "ChildCount" || property == "Id" || property == "NActions" ||
                        property == "CharacterCount" || property == "CaretOffset" ||
                        property == "NSelectedChildren" || property == "NRows" ||
                        property == "NColumns" || property == "NSelectedRows" ||
                        property == "NSelectedColumns" || property == "RowSpan" ||
                        property == "ColumnSpan";
    return number ? "i" : "s";
}

} // namespace

DBusMessage* handle_interface_listing(const Target& target, DBusMessage* call) {
    if (std::string_view(dbus_message_get_member(call)) != "Introspect") {
        return nullptr;
    }
    std::string xml = DBUS_INTROSPECT_1_0_XML_DOCTYPE_DECL_NODE "<node>\n";
    for (const std::string& name : interfaces_of(target)) {
        xml += "  <interface name=\"" + name + "\">\n";
        for (const auto& entry : known) {
            if (entry.name == name) {
                for (const std::string_view method : entry.methods) {
                    xml += "    <method name=\"" + std::string(method) + "\"/>\n";
                }
            }
        }
        for (const std::string_view property : property_names(name)) {
            xml += "    <property name=\"" + std::string(property) + "\" type=\"" +
                   property_type(property) + "\" access=\"" +
                   (property == "CurrentValue" ? "readwrite" : "read") + "\"/>\n";
        }
        xml += "  </interface>\n";
    }
    xml += "  <interface name=\"org.freedesktop.DBus.Properties\"/>\n"
           "  <interface name=\"org.freedesktop.DBus.Introspectable\"/>\n</node>\n";
    return reply_string(call, xml);
}

} // namespace atspi
