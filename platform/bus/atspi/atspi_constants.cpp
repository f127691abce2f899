// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_constants.h"

#include "platform/bus/bus_module.h"

#include <iterator>

namespace atspi {

namespace {

struct RoleEntry {
    std::uint32_t number;
    std::string_view name;
};

// Indexed by bus_a11y_role.
constexpr RoleEntry roles[] = {
#define ROLE_ENTRY(ours, number, name) {number, name},
    ACCESSIBLE_ROLES(ROLE_ENTRY)
#undef ROLE_ENTRY
};

constexpr std::uint32_t role_unknown = 67;

// role_name finds a role by its AT-SPI number, so no two of ours may share
// one, nor take the application's or "unknown".
constexpr bool role_numbers_distinct() {
    for (std::size_t i = 0; i < std::size(roles); ++i) {
        if (roles[i].number == role_unknown || roles[i].number == role_application) {
            return false;
        }
        for (std::size_t j = i + 1; j < std::size(roles); ++j) {
            if (roles[i].number == roles[j].number) {
                return false;
            }
        }
    }
    return true;
}
static_assert(role_numbers_distinct());

// Each of ours may stand for more than one of AT-SPI's.
struct StateEntry {
    std::uint64_t ours;
    State first;
    State second; // first again when there is no second
};

constexpr StateEntry states[] = {
#define STATE_ENTRY(ours, bit, first, second) {bus_state_##ours, state_##first, state_##second},
    ACCESSIBLE_STATES(STATE_ENTRY)
#undef STATE_ENTRY
};

constexpr StateEventName announced[] = {
    {bus_state_focused, "focused"},   {bus_state_checked, "checked"},
    {bus_state_selected, "selected"}, {bus_state_enabled, "enabled"},
    {bus_state_enabled, "sensitive"}, {bus_state_showing, "showing"},
    {bus_state_showing, "visible"},   {bus_state_active, "active"},
};

} // namespace

std::uint32_t role_number(std::uint32_t our_role) {
    return our_role < std::size(roles) ? roles[our_role].number : role_unknown;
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
    return announced;
}

} // namespace atspi
