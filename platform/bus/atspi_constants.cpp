// SPDX-License-Identifier: MIT
#include "platform/bus/atspi_constants.h"

#include "platform/bus/bus_module.h"

namespace atspi {

namespace {

// Translates the program's own roles and state bits into AT-SPI's numbers and names. The lookups
// walk small constant tables, so a new role or state means a new row. role_number goes from our
// role to AT-SPI's number, and role_name starts from that number, not from ours.
struct RoleEntry {
    std::uint32_t ours;
    std::uint32_t number;
    std::string_view name;
};

// Searched by ours in one function and by number in the other. The first match wins, so both
// columns must stay free of duplicates.
constexpr RoleEntry roles[] = {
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
    {bus_role_alert, 2, "alert"},
    {bus_role_notification, 101, "notification"},
    {bus_role_menu, 33, "menu"},
};

// No row has this number, so role_name answers "unknown" for it.
constexpr std::uint32_t role_unknown = 67;

// Each of ours may stand for more than one of AT-SPI's.
struct StateEntry {
    // A mask, tested with &, not a bit position.
    std::uint64_t ours;
    State first;
    State second; // first again when there is no second
};

constexpr StateEntry states[] = {
    {bus_state_enabled, state_enabled, state_sensitive},
    {bus_state_focusable, state_focusable, state_focusable},
    {bus_state_focused, state_focused, state_focused},
    {bus_state_checkable, state_checkable, state_checkable},
    {bus_state_checked, state_checked, state_checked},
    {bus_state_selectable, state_selectable, state_selectable},
    {bus_state_selected, state_selected, state_selected},
    {bus_state_editable, state_editable, state_single_line},
    {bus_state_showing, state_showing, state_visible},
    {bus_state_active, state_active, state_active},
    {bus_state_has_submenu, state_has_popup, state_has_popup},
};

// Enabled and showing have two rows each, one for either AT-SPI state that the table above sets
// for them.
constexpr StateEventName announced[] = {
    {bus_state_focused, "focused"},   {bus_state_checked, "checked"},
    {bus_state_selected, "selected"}, {bus_state_enabled, "enabled"},
    {bus_state_enabled, "sensitive"}, {bus_state_showing, "showing"},
    {bus_state_showing, "visible"},   {bus_state_active, "active"},
};

} // namespace

std::uint32_t role_number(std::uint32_t our_role) {
    for (const auto& entry : roles) {
        if (entry.ours == our_role) {
            return entry.number;
        }
    }
    return role_unknown;
}

std::string_view role_name(std::uint32_t atspi_role) {
    if (atspi_role == role_application) {
        return "application";
    }
    for (const auto& entry : roles) {
        if (entry.number == atspi_role) {
            return entry.name;
        }
    }
    return "unknown";
}

std::array<std::uint32_t, 2> state_words(std::uint64_t our_states) {
    std::array<std::uint32_t, 2> words{};
    // States 0 to 63 are split over two words: state 40 would be bit 8 of word 1. A state listed
    // as both first and second just sets its bit twice.
    auto set = [&](State state) { words[state / 32] |= 1u << (state % 32); };
    for (const auto& entry : states) {
        if (our_states & entry.ours) {
            set(entry.first);
            set(entry.second);
        }
    }
    return words;
}

std::span<const StateEventName> announced_states() {
    // The span refers to a constant with static storage, so it stays valid after the return.
    return announced;
}

} // namespace atspi
