// SPDX-License-Identifier: MIT
// A window's roles and states reach the D-Bus module as the module names
// them, every one of them.
#include "platform/display/bus_accessible_window.h"

#include <gtest/gtest.h>

namespace {

// Checks at run time that each role and state comes through bus_accessible_window() with the
// module's value. The tables of roles and states are expanded from the same lists the program
// uses, so a new entry is tested without a change here. The test builds one window with a node for
// each role, then one for each state, and walks the converted nodes in that same order.
struct Role {
    AccessibleRole ours;
    std::uint32_t bus;
    const char* name;
};
const Role roles[] = {
#define ROLE(name, ...) {AccessibleRole::name, bus_role_##name, #name},
    ACCESSIBLE_ROLES(ROLE)
#undef ROLE
};

struct State {
    uint64 ours;
    std::uint64_t bus;
    const char* name;
};
const State states[] = {
#define STATE(name, ...) {accessible_state::name, bus_state_##name, #name},
    ACCESSIBLE_STATES(STATE)
#undef STATE
};

TEST(BusAccessibleWindow, EveryRoleAndStateCrossesAsTheModuleNamesIt) {
    // Declared before the conversion and left alone after it, since the converted nodes point into
    // its strings.
    AccessibleWindow window;
    window.role = AccessibleRole::popup_menu;
    window.states = accessible_state::active;
    uint32 id = 0;
    for (const Role& role : roles) {
        AccessibleNode node;
        // Ids start at 1 and run on through the states.
        node.id = ++id;
        node.role = role.ours;
        node.states = accessible_state::showing;
        window.nodes.push_back(node);
    }
    for (const State& state : states) {
        AccessibleNode node;
        node.id = ++id;
        // The role keeps its default, as only the states matter for these nodes.
        node.states = state.ours;
        window.nodes.push_back(node);
    }

    const BusAccessibleWindow out = bus_accessible_window(7, window);
    EXPECT_EQ(out.window.role, std::uint32_t{bus_role_popup_menu});
    EXPECT_EQ(out.window.states, std::uint64_t{bus_state_active});
    // Stops the test on a wrong count, before the loops below index past the end of the nodes.
    ASSERT_EQ(out.window.node_count, std::size(roles) + std::size(states));
    // Shared by both loops: with 3 roles, the first state would be read at index 3.
    std::size_t at = 0;
    for (const Role& role : roles) {
        const bus_a11y_node& node = out.window.nodes[at++];
        EXPECT_EQ(node.role, role.bus) << role.name;
        EXPECT_EQ(node.states, std::uint64_t{bus_state_showing}) << role.name;
    }
    for (const State& state : states) {
        const bus_a11y_node& node = out.window.nodes[at++];
        EXPECT_EQ(node.states, state.bus) << state.name;
    }
}

} // namespace
