// SPDX-License-Identifier: MIT
// org.a11y.atspi.Accessible and org.a11y.atspi.Application.
#include "platform/bus/atspi/atspi_constants.h"
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_message.h"

#include <clocale>

namespace atspi {

namespace {

// The signature is tested before the arguments are read. No DBusError is passed, so a false result
// is all the caller learns, and it words its own error reply. The range of index is left to the
// caller too.
bool index_argument(DBusMessage* call, std::int32_t& index) {
    return has_signature(call, "i") &&
           dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID);
}

// Appends one (ua(so)) entry: the relation type, then a reference for each id. The ids share one
// surface, so a relation stays within its window. The inner array has to be closed before the
// struct that holds it.
void append_relation(DBusMessageIter* set, const Served& served, std::uint32_t type,
                     std::uint64_t surface, const std::vector<std::uint32_t>& ids) {
    DBusMessageIter relation;
    DBusMessageIter targets;
    dbus_message_iter_open_container(set, DBUS_TYPE_STRUCT, nullptr, &relation);
    dbus_message_iter_append_basic(&relation, DBUS_TYPE_UINT32, &type);
    dbus_message_iter_open_container(&relation, DBUS_TYPE_ARRAY, "(so)", &targets);
    for (const std::uint32_t id : ids) {
        append_object(&targets, served.unique_name, ObjectId{surface, id});
    }
    dbus_message_iter_close_container(&relation, &targets);
    dbus_message_iter_close_container(set, &relation);
}

// Looks both ways: at the label this node names, and at the nodes that name this one as their
// label. A target without a node gets an empty array, not an error.
DBusMessage* relation_set(const Served& served, const Target& target, DBusMessage* call) {
    return reply_with_array(call, "(ua(so))", [&](DBusMessageIter* set) {
        const Node* node = target.facts.node;
        if (node == nullptr) {
            return;
        }
        const Window& window = *target.facts.window;
        // An id of 0 means no label. The lookup drops an id that the window does not hold, so no
        // client is sent a reference to a missing node.
        if (node->labelled_by != 0 && find_node(window, node->labelled_by)) {
            append_relation(set, served, relation_labelled_by, window.surface, {node->labelled_by});
        }
        const auto labelled = labelled_nodes(window, node->id);
        if (!labelled.empty()) {
            append_relation(set, served, relation_label_for, window.surface, labelled);
        }
    });
}

// Lists the children in the order of tree.children, the same order GetChildAtIndex counts in.
DBusMessage* children_reply(const Served& served, const Target& target, DBusMessage* call) {
    return reply_with_array(call, "(so)", [&](DBusMessageIter* array) {
        for (const ObjectId child : served.tree.children(target.id)) {
            append_object(array, served.unique_name, child);
        }
    });
}

DBusMessage* string_list_reply(DBusMessage* call, const std::vector<std::string>& strings) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (!reply) {
        return nullptr;
    }
    DBusMessageIter iter;
    DBusMessageIter array;
    dbus_message_iter_init_append(reply, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &array);
    for (const std::string& text : strings) {
        append_string(&array, text);
    }
    dbus_message_iter_close_container(&iter, &array);
    return reply;
}

} // namespace

// Builds the list from the target's facts, and implements() tests against that same list, so what
// GetInterfaces announces and what implements() accepts cannot drift apart. A spin button with
// text and no action, for example, gives accessible, component, text, editable text and value.
std::vector<std::string> interfaces_of(const Target& target) {
    std::vector<std::string> names{iface_accessible};
    // The application stops here: it gets no component interface.
    if (target.id.is_application()) {
        names.emplace_back(iface_application);
        return names;
    }
    names.emplace_back(iface_component);
    const Node* node = target.facts.node;
    if (!node) {
        return names;
    }
    if (node->action) {
        names.emplace_back(iface_action);
    }
    if (node->text) {
        names.emplace_back(iface_text);
        // Editing and value hang on the text as well as on the role: a spin button without text
        // gets neither.
        if (node->role == bus_role_spin_button) {
            names.emplace_back(iface_editable_text);
            names.emplace_back(iface_value);
        }
    }
    // The role alone gives selection; the table interface also needs is_table to agree.
    if (node->role == bus_role_table) {
        names.emplace_back(iface_selection);
        if (is_table(*node)) {
            names.emplace_back(iface_table);
        }
    }
    if (is_table_cell(target)) {
        names.emplace_back(iface_table_cell);
    }
    return names;
}

bool implements(const Target& target, std::string_view interface_name) {
    for (const std::string& name : interfaces_of(target)) {
        if (name == interface_name) {
            return true;
        }
    }
    return false;
}

// Chooses by member name alone; the interface is not looked at here. A nullptr result means that
// no branch knew the name, or that a reply could not be allocated.
DBusMessage* handle_accessible(const Served& served, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    if (method == "GetChildAtIndex") {
        std::int32_t index = 0;
        if (!index_argument(call, index)) {
            return error_invalid_args(call, "GetChildAtIndex takes an index (i)");
        }
        const auto children = served.tree.children(target.id);
        // With three children, 0 to 2 pass, while 3 and -1 get the error. The sign is tested
        // before the cast to an unsigned type.
        if (index < 0 || static_cast<std::size_t>(index) >= children.size()) {
            return error_invalid_args(call, "no child at that index");
        }
        return reply_object(call, served.unique_name, children[index]);
    }
    if (method == "GetChildren") {
        return children_reply(served, target, call);
    }
    if (method == "GetIndexInParent") {
        return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32,
                                        served.tree.index_in_parent(target.id));
    }
    if (method == "GetRelationSet") {
        return relation_set(served, target, call);
    }
    if (method == "GetRole") {
        return reply_with<dbus_uint32_t>(call, DBUS_TYPE_UINT32, target.facts.role);
    }
    // Both names get the same text; no translation is made.
    if (method == "GetRoleName" || method == "GetLocalizedRoleName") {
        return reply_string(call, role_name(target.facts.role));
    }
    if (method == "GetState") {
        DBusMessage* reply = dbus_message_new_method_return(call);
        if (reply) {
            DBusMessageIter iter;
            dbus_message_iter_init_append(reply, &iter);
            const auto words = state_words(target.facts.states);
            append_uint_array(&iter, words);
        }
        return reply;
    }
    if (method == "GetAttributes") {
        return reply_empty_string_map(call);
    }
    if (method == "GetApplication") {
        // A default ObjectId stands for the application, whose children are the windows.
        return reply_object(call, served.unique_name, ObjectId{});
    }
    if (method == "GetInterfaces") {
        return string_list_reply(call, interfaces_of(target));
    }
    return nullptr;
}

DBusMessage* handle_application(const Served&, const Target&, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    if (method == "GetLocale") {
        // With nullptr setlocale only asks for the current locale and changes nothing.
        const char* locale = std::setlocale(LC_MESSAGES, nullptr);
        return reply_string(call, locale ? locale : "C");
    }
    return nullptr;
}

} // namespace atspi
