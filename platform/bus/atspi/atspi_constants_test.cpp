// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_constants.h"
#include "platform/bus/bus_module.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// AT-SPI's numbers for some of its roles (AtspiRole), ours and a few beside
// them, as its documentation gives them.
const std::map<std::string, std::uint32_t> atspi_roles = {
    {"alert", 2},        {"check box", 7},     {"check menu item", 8}, {"dialog", 16},
    {"frame", 23},       {"label", 29},        {"list", 31},           {"menu", 33},
    {"menu bar", 34},    {"menu item", 35},    {"panel", 39},          {"popup menu", 41},
    {"push button", 43}, {"radio button", 44}, {"separator", 50},      {"slider", 51},
    {"spin button", 52}, {"table", 55},        {"table cell", 56},     {"text", 61},
    {"unknown", 67},     {"window", 69},       {"application", 75},    {"notification", 101},
};

// Each of our roles by its name in the list, which is AT-SPI's with '_' for
// a space ("push_button"), in the order of bus_a11y_role.
std::vector<std::string> spoken_role_names() {
    std::vector<std::string> names = {
#define ROLE_NAME(name, ...) #name,
        ACCESSIBLE_ROLES(ROLE_NAME)
#undef ROLE_NAME
    };
    for (std::string& name : names) {
        for (char& c : name) {
            c = c == '_' ? ' ' : c;
        }
    }
    return names;
}

TEST(AtspiRoles, EachOfOursIsTheAtspiRoleItIsNamedFor) {
    const std::vector<std::string> names = spoken_role_names();
    std::set<std::uint32_t> numbers;
    for (std::uint32_t role = 0; role < names.size(); ++role) {
        const std::string& name = names[role];
        const auto known = atspi_roles.find(name);
        ASSERT_NE(known, atspi_roles.end()) << name;
        const std::uint32_t number = atspi::role_number(role);
        EXPECT_EQ(number, known->second) << name;
        // The number comes back as the role's own name, not another's.
        EXPECT_EQ(atspi::role_name(number), name);
        EXPECT_TRUE(numbers.insert(number).second) << name << " shares " << number;
    }
}

TEST(AtspiRoles, WhatIsNoneOfOursIsUnknown) {
    for (const std::uint32_t ours :
         {std::uint32_t(accessible_role_count), std::numeric_limits<std::uint32_t>::max()}) {
        EXPECT_EQ(atspi::role_number(ours), atspi_roles.at("unknown")) << ours;
    }
    EXPECT_EQ(atspi::role_name(atspi_roles.at("unknown")), "unknown");
    EXPECT_EQ(atspi::role_name(atspi_roles.at("window")), "unknown"); // one we never give
    EXPECT_EQ(atspi::role_name(0), "unknown");
    EXPECT_EQ(atspi::role_application, atspi_roles.at("application"));
    EXPECT_EQ(atspi::role_name(atspi::role_application), "application");
}

std::array<std::uint32_t, 2> words_of(std::initializer_list<std::uint32_t> states) {
    std::array<std::uint32_t, 2> words{};
    for (const std::uint32_t state : states) {
        words[state / 32] |= 1u << (state % 32);
    }
    return words;
}

// Each of our states and the AT-SPI states (AtspiStateType, by the numbers
// its documentation gives) that screen readers look for in its place.
struct StateCase {
    std::uint64_t ours;
    const char* what;
    std::initializer_list<std::uint32_t> atspi;
};
const StateCase state_cases[] = {
    {bus_state_enabled, "enabled, sensitive", {8, 24}},
    {bus_state_focusable, "focusable", {11}},
    {bus_state_focused, "focused", {12}},
    {bus_state_checkable, "checkable", {41}},
    {bus_state_checked, "checked", {4}},
    {bus_state_selectable, "selectable", {22}},
    {bus_state_selected, "selected", {23}},
    {bus_state_editable, "editable, single line", {7, 26}},
    {bus_state_showing, "showing, visible", {25, 30}},
    {bus_state_active, "active", {1}},
    {bus_state_has_submenu, "has popup", {42}},
};

TEST(AtspiStates, EachBitBecomesTheStatesScreenReadersLookFor) {
    ASSERT_EQ(std::size(state_cases), accessible_state_count);
    std::uint64_t all = 0;
    std::array<std::uint32_t, 2> all_words{};
    for (const StateCase& c : state_cases) {
        EXPECT_EQ(atspi::state_words(c.ours), words_of(c.atspi)) << c.what;
        all |= c.ours;
        const auto words = words_of(c.atspi);
        all_words[0] |= words[0];
        all_words[1] |= words[1];
    }
    EXPECT_EQ(atspi::state_words(all), all_words);
    EXPECT_EQ(atspi::state_words(0), words_of({}));
    // Bits no state of ours uses say nothing.
    EXPECT_EQ(atspi::state_words(~all), words_of({}));
}

} // namespace
