// SPDX-License-Identifier: MIT
#pragma once

// The roles and states an accessible object can have, listed once. The
// windows' AccessibleRole and accessible_state (platform/app/accessible.h),
// the D-Bus module's bus_a11y_role and bus_a11y_state (bus_module.h, behind
// its C boundary) and the bridge's AT-SPI numbers (atspi_constants.cpp) are
// all made from these lists, so the program and the module cannot number a
// role or a state differently. It sits here, in the one layer both sides may
// include.

#include <cstddef>
#include <cstdint>

// X(name, AT-SPI role number, the role's name as GetRoleName answers it).
// A role's number across the module's boundary is its place in the list, so
// a new role goes at the end: a module built before it shows it as unknown.
#define ACCESSIBLE_ROLES(X)                                                                        \
    X(frame, 23, "frame")                                                                          \
    X(label, 29, "label")                                                                          \
    X(table, 55, "table")           /* the colour cells; its children are cells */                 \
    X(table_cell, 56, "table cell") /* selectable; selected when it is the picked colour */        \
    X(spin_button, 52, "spin button")                                                              \
    X(check_box, 7, "check box")                                                                   \
    X(push_button, 43, "push button")                                                              \
    X(panel, 39, "panel")                                                                          \
    X(popup_menu, 41, "popup menu")                                                                \
    X(menu_item, 35, "menu item")                                                                  \
    X(separator, 50, "separator")                                                                  \
    X(alert, 2, "alert") /* a window telling of a failure; its message is a label in it */         \
    X(notification, 101, "notification") /* a short notice, said when it starts showing */         \
    X(menu, 33, "menu")                  /* a menu item that opens a submenu */

// X(name, bit, AT-SPI state, a second AT-SPI state or the first again), the
// AT-SPI states by their atspi::State names without "state_". The bits are
// the values both sides pass in a node's states.
#define ACCESSIBLE_STATES(X)                                                                       \
    X(enabled, 0, enabled, sensitive)                                                              \
    X(focusable, 1, focusable, focusable)                                                          \
    X(focused, 2, focused, focused)                                                                \
    X(checkable, 3, checkable, checkable)                                                          \
    X(checked, 4, checked, checked)                                                                \
    X(selectable, 5, selectable, selectable)                                                       \
    X(selected, 6, selected, selected)                                                             \
    X(editable, 7, editable, single_line)                                                          \
    X(showing, 8, showing, visible) /* visible and on screen */                                    \
    X(active, 9, active, active)    /* a window with the keyboard focus */                         \
    X(has_submenu, 10, has_popup, has_popup)

#define ACCESSIBLE_LIST_ONE(...) +1
inline constexpr std::size_t accessible_role_count = 0 ACCESSIBLE_ROLES(ACCESSIBLE_LIST_ONE);
inline constexpr std::size_t accessible_state_count = 0 ACCESSIBLE_STATES(ACCESSIBLE_LIST_ONE);
#undef ACCESSIBLE_LIST_ONE

namespace accessible_list_detail {
// Every state needs a bit of its own within the 64 a node's states hold.
constexpr bool state_bits_distinct() {
    const unsigned bits[] = {
#define ACCESSIBLE_STATE_BIT(name, bit, ...) bit,
        ACCESSIBLE_STATES(ACCESSIBLE_STATE_BIT)
#undef ACCESSIBLE_STATE_BIT
    };
    std::uint64_t seen = 0;
    for (const unsigned bit : bits) {
        if (bit >= 64 || (seen >> bit) & 1u) {
            return false;
        }
        seen |= std::uint64_t{1} << bit;
    }
    return true;
}
static_assert(state_bits_distinct());
} // namespace accessible_list_detail
