// SPDX-License-Identifier: MIT
#pragma once

// What our roles and states are in AT-SPI's numbering (at-spi2-core's
// AtspiRole and AtspiStateType), and the names its events use for them.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace atspi {

inline constexpr std::uint32_t role_application = 75;

// The AT-SPI role for a bus_a11y_role; unknown roles are "unknown" (67).
std::uint32_t role_number(std::uint32_t our_role);
// The role's English name as GetRoleName answers it, e.g. "push button".
std::string_view role_name(std::uint32_t atspi_role);

// AT-SPI state numbers.
enum State : std::uint32_t {
    state_active = 1,
    state_checked = 4,
    state_editable = 7,
    state_enabled = 8,
    state_focusable = 11,
    state_focused = 12,
    state_selectable = 22,
    state_selected = 23,
    state_sensitive = 24,
    state_showing = 25,
    state_single_line = 26,
    state_visible = 30,
    state_checkable = 41,
    state_has_popup = 42,
};

// The two 32-bit words GetState answers for bus_a11y_state bits.
std::array<std::uint32_t, 2> state_words(std::uint64_t our_states);

// One of our state bits and the AT-SPI states it stands for, by the names
// Object:StateChanged events carry.
struct StateEventName {
    std::uint64_t our_bit;
    std::string_view name;
};
// The states whose changes are announced, in the order they are sent.
std::span<const StateEventName> announced_states();

// AT-SPI relation numbers.
inline constexpr std::uint32_t relation_label_for = 1;
inline constexpr std::uint32_t relation_labelled_by = 2;

} // namespace atspi
