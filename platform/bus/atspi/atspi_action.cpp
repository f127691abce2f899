// SPDX-License-Identifier: MIT
// org.a11y.atspi.Action (a node's one action) and org.a11y.atspi.Selection
// (the table's selected cell).
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_message.h"

namespace atspi {

namespace {

// Reads the one int32 that the indexed methods of both interfaces take. Its range is checked by
// each handler, since it may count actions, children or selected children.
bool index_argument(DBusMessage* call, std::int32_t& index) {
    return has_signature(call, "i") &&
           dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID);
}

// Keeps the order of the children, so a position in the result counts selected children only: if
// just the third child is selected, it is found at 0. A child without facts is passed over.
std::vector<ObjectId> selected_children(const Served& served, const Target& target) {
    std::vector<ObjectId> selected;
    for (const ObjectId child : served.tree.children(target.id)) {
        const auto facts = served.tree.facts(child);
        if (facts && (facts->states & bus_state_selected)) {
            selected.push_back(child);
        }
    }
    return selected;
}

} // namespace

// Needs a target with a node that has an action, which is when interfaces_of lists the action
// interface. The node is dereferenced untested, and value() throws when there is no action.
DBusMessage* handle_action(const Served& served, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    const Node& node = *target.facts.node;
    const std::string& name = node.action.value();
    if (method == "GetActions") {
        DBusMessage* reply = dbus_message_new_method_return(call);
        if (!reply) {
            return nullptr;
        }
        DBusMessageIter iter;
        DBusMessageIter array;
        DBusMessageIter action;
        dbus_message_iter_init_append(reply, &iter);
        // The array holds exactly one struct, to match the single index 0 accepted below.
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(sss)", &array);
        dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &action);
        append_string(&action, name);
        append_string(&action, node.description);
        append_string(&action, node.key_binding);
        dbus_message_iter_close_container(&array, &action);
        dbus_message_iter_close_container(&iter, &array);
        return reply;
    }
    // Names are sorted out before the argument is read, so an unknown method gives nullptr and not
    // a complaint about its arguments.
    const bool indexed = method == "GetName" || method == "GetLocalizedName" ||
                         method == "GetDescription" || method == "GetKeyBinding" ||
                         method == "DoAction";
    if (!indexed) {
        return nullptr;
    }
    std::int32_t index = 0;
    if (!index_argument(call, index)) {
        return error_invalid_args(call, "takes an action's index (i)");
    }
    if (index != 0) {
        return error_invalid_args(call, "there is one action, at index 0");
    }
    if (method == "DoAction") {
        // Answered at once: the program carries it out on its own thread.
        return reply_requested(call,
                               served.host.request(served.host.context, target.id.surface,
                                                   target.id.node, bus_request_click, nullptr));
    }
    if (method == "GetDescription") {
        return reply_string(call, node.description);
    }
    if (method == "GetKeyBinding") {
        return reply_string(call, node.key_binding);
    }
    // GetName and GetLocalizedName both end here and get the same string.
    return reply_string(call, name);
}

// Only SelectChild can change anything, and it does so by asking the host. The methods that would
// clear or widen the selection answer false.
DBusMessage* handle_selection(const Served& served, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    if (method == "SelectAll" || method == "ClearSelection") {
        return reply_bool(call, false); // one cell is always the picked colour
    }
    const bool indexed = method == "GetSelectedChild" || method == "SelectChild" ||
                         method == "DeselectSelectedChild" || method == "IsChildSelected" ||
                         method == "DeselectChild";
    if (!indexed) {
        return nullptr;
    }
    std::int32_t index = 0;
    if (!index_argument(call, index)) {
        return error_invalid_args(call, "takes a child's index (i)");
    }
    if (method == "GetSelectedChild") {
        // Here index counts the selected children, not all of them as it does further down.
        const auto selected = selected_children(served, target);
        if (index < 0 || static_cast<std::size_t>(index) >= selected.size()) {
            return error_invalid_args(call, "no selected child at that index");
        }
        return reply_object(call, served.unique_name, selected[index]);
    }
    // Answered before the range check, so any int32 gets false and not an error.
    if (method == "DeselectSelectedChild") {
        return reply_bool(call, false);
    }
    const auto children = served.tree.children(target.id);
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) {
        return error_invalid_args(call, "no child at that index");
    }
    const ObjectId child = children[index];
    const auto facts = served.tree.facts(child);
    if (method == "IsChildSelected") {
        // A child without facts counts as not selected.
        return reply_bool(call, facts && (facts->states & bus_state_selected));
    }
    if (method == "DeselectChild") {
        return reply_bool(call, false);
    }
    // A child that cannot be selected is refused here, without troubling the host.
    if (!facts || (facts->states & bus_state_selectable) == 0) {
        return reply_bool(call, false);
    }
    // The request names the child's own surface and node, not the table's. The tree itself is not
    // touched: the new state shows once the program publishes it.
    return reply_requested(call, served.host.request(served.host.context, child.surface, child.node,
                                                     bus_request_select, nullptr));
}

} // namespace atspi
