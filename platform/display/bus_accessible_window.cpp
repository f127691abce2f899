// SPDX-License-Identifier: MIT
#include "platform/display/bus_accessible_window.h"

// The two sides name the same roles and states by the same numbers.
static_assert(static_cast<std::uint32_t>(AccessibleRole::frame) == bus_role_frame);
static_assert(static_cast<std::uint32_t>(AccessibleRole::table_cell) == bus_role_table_cell);
static_assert(static_cast<std::uint32_t>(AccessibleRole::separator) == bus_role_separator);
static_assert(static_cast<std::uint32_t>(AccessibleRole::menu) == bus_role_menu);
static_assert(accessible_state::enabled == bus_state_enabled);
static_assert(accessible_state::focused == bus_state_focused);
static_assert(accessible_state::selected == bus_state_selected);
static_assert(accessible_state::active == bus_state_active);
static_assert(accessible_state::has_submenu == bus_state_has_submenu);

BusAccessibleWindow bus_accessible_window(std::uint64_t surface, const AccessibleWindow& window) {
    BusAccessibleWindow out;
    out.nodes.reserve(window.nodes.size());
    for (const AccessibleNode& node : window.nodes) {
        bus_a11y_node c{};
        c.id = node.id;
        c.parent = node.parent;
        c.role = static_cast<std::uint32_t>(node.role);
        c.states = node.states;
        c.name = node.name.c_str();
        c.description = node.description.c_str();
        c.text = node.text ? node.text->c_str() : nullptr;
        c.action = node.action ? node.action->c_str() : nullptr;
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
    out.window.nodes = out.nodes.data();
    out.window.node_count = out.nodes.size();
    return out;
}
