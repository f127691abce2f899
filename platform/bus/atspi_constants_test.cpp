// SPDX-License-Identifier: MIT
#include "platform/bus/atspi_constants.h"
#include "platform/bus/bus_module.h"

#include <gtest/gtest.h>

namespace {

// Pins the role and state translation to literal AT-SPI values, so that a slip in the tables shows
// up as a failure. The role test runs each case through both lookups and then tries the fallbacks;
// the state test packs several bits at once and looks for the resulting states through the has
// helper.
TEST(AtspiRoles, EachOfOursHasItsNumberAndName) {
    struct Case {
        std::uint32_t ours;
        std::uint32_t number;
        std::string_view name;
    };
    const Case cases[] = {
        {bus_role_frame, 23, "frame"},
        {bus_role_label, 29, "label"},
        {bus_role_table, 55, "table"},
        {bus_role_table_cell, 56, "table cell"},
        {bus_role_spin_button, 52, "spin button"},
        {bus_role_check_box, 7, "check box"},
        {bus_role_push_button, 43, "push button"},
        {bus_role_panel, 39, "panel"},
        {bus_role_popup_menu, 41, "popup menu"},
        {bus_role_menu_item, 35, "menu item"},
        {bus_role_separator, 50, "separator"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(atspi::role_number(c.ours), c.number) << c.name;
        EXPECT_EQ(atspi::role_name(c.number), c.name);
    }
    EXPECT_EQ(atspi::role_name(atspi::role_application), "application");
    EXPECT_EQ(atspi::role_number(999), 67u); // unknown
    EXPECT_EQ(atspi::role_name(67), "unknown");
}

bool has(const std::array<std::uint32_t, 2>& words, std::uint32_t state) {
    // Undoes the packing of state_words: state 41 is read from word 1, bit 9.
    return (words[state / 32] >> (state % 32)) & 1u;
}

TEST(AtspiStates, BitsBecomeTheStatesScreenReadersLookFor) {
    EXPECT_EQ(atspi::state_words(0), (std::array<std::uint32_t, 2>{0, 0}));
    const auto words = atspi::state_words(bus_state_enabled | bus_state_showing |
                                          bus_state_checkable | bus_state_focused);
    // Four input bits must give six states, since enabled also brings sensitive and showing also
    // brings visible.
    for (const auto state : {atspi::state_enabled, atspi::state_sensitive, atspi::state_showing,
                             atspi::state_visible, atspi::state_checkable, atspi::state_focused}) {
        EXPECT_TRUE(has(words, state)) << state;
    }
    // Related states are not inferred from one another: checkable does not imply checked, nor
    // focused focusable.
    EXPECT_FALSE(has(words, atspi::state_checked));
    EXPECT_FALSE(has(words, atspi::state_focusable));
    // Checkable (41) lives in the second word.
    EXPECT_EQ(words[1], 1u << (41 - 32));
    EXPECT_TRUE(has(atspi::state_words(bus_state_active), atspi::state_active));
    EXPECT_TRUE(has(atspi::state_words(bus_state_selected), atspi::state_selected));
    EXPECT_TRUE(has(atspi::state_words(bus_state_editable), atspi::state_editable));
}

} // namespace
