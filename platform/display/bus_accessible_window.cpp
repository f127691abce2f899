// SPDX-License-Identifier: MIT
#include "platform/display/bus_accessible_window.h"

// Both sides are made from the one list (platform/support/accessible_roles.h),
// so a role or a state passes the boundary as it is.
#define SAME_ROLE(name, ...)                                                                       \
    static_assert(static_cast<std::uint32_t>(AccessibleRole::name) == bus_role_##name);
// Lays a window's accessible state out as the C structs the D-Bus module takes: numbers are
// copied, strings are lent as pointers. The assertions stop the build if a role or state differs
// in value from the module's, which is what lets the function cast roles and pass state bits on
// without a table. The result's window points into its own nodes vector, so moving the result
// keeps that pointer good, while a copy would still point into the original's nodes.
ACCESSIBLE_ROLES(SAME_ROLE)
#undef SAME_ROLE
#define SAME_STATE(name, ...) static_assert(accessible_state::name == bus_state_##name);
ACCESSIBLE_STATES(SAME_STATE)
#undef SAME_STATE

BusAccessibleWindow bus_accessible_window(std::uint64_t surface, const AccessibleWindow& window) {
    BusAccessibleWindow out;
    out.nodes.reserve(window.nodes.size());
    // Taken by reference because the c_str() pointers below must belong to the caller's nodes, not
    // to a loop copy that ends with each turn.
    for (const AccessibleNode& node : window.nodes) {
        bus_a11y_node c{};
        c.id = node.id;
        c.parent = node.parent;
        c.role = static_cast<std::uint32_t>(node.role);
        c.states = node.states;
        c.name = node.name.c_str();
        c.description = node.description.c_str();
        // A null pointer means the node has no text, while a text that is present but empty
        // arrives as "".
        c.text = node.text ? node.text->c_str() : nullptr;
        c.action = node.action ? node.action->c_str() : nullptr;
        // Here an empty string itself counts as having none.
        c.key_binding = node.key_binding.empty() ? nullptr : node.key_binding.c_str();
        c.labelled_by = node.labelled_by;
        c.x = node.x;
        c.y = node.y;
        c.width = node.width;
        c.height = node.height;
        c.columns = node.columns;
        c.value = node.value;
        out.nodes.push_back(c);
    }
    out.window.surface = surface;
    out.window.title = window.title.c_str();
    out.window.role = static_cast<std::uint32_t>(window.role);
    out.window.states = window.states;
    out.window.x = window.x;
    out.window.y = window.y;
    out.window.width = window.width;
    out.window.height = window.height;
    // Set after the loop, when the vector no longer grows and its buffer stays put.
    out.window.nodes = out.nodes.data();
    out.window.node_count = out.nodes.size();
    return out;
}
