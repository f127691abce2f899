// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader is shown of a window: every object in it, as plain
// values, built by the window and handed to the display
// (DisplayBackend::publish_accessible), which passes it to the
// accessibility bridge when one runs. Windows build none until the display
// tells them that a bridge listens (B_ACCESSIBILITY_ON).

#include "platform/support/accessible_roles.h"
#include "platform/support/support.h"

#include <optional>
#include <string>
#include <vector>

// What an object is (platform/support/accessible_roles.h lists them).
enum class AccessibleRole : uint32 {
#define ACCESSIBLE_ROLE_ENUMERATOR(name, ...) name,
    ACCESSIBLE_ROLES(ACCESSIBLE_ROLE_ENUMERATOR)
#undef ACCESSIBLE_ROLE_ENUMERATOR
};

// State bits of a node or a window.
namespace accessible_state {
#define ACCESSIBLE_STATE_CONSTANT(name, bit, ...) inline constexpr uint64 name = uint64{1} << bit;
ACCESSIBLE_STATES(ACCESSIBLE_STATE_CONSTANT)
#undef ACCESSIBLE_STATE_CONSTANT
} // namespace accessible_state

struct AccessibleNode {
    uint32 id = 0;     // stable while the object lives; never 0
    uint32 parent = 0; // 0: a child of the window itself
    AccessibleRole role = AccessibleRole::panel;
    uint64 states = 0;
    std::string name;
    std::string description;           // what the name leaves out; may be empty
    std::optional<std::string> text;   // editable or read text; none: no text
    std::optional<std::string> action; // its one action ("click")
    std::string key_binding;           // as "<Control>s"; empty: none
    uint32 labelled_by = 0;            // the id of its label; 0: none
    // In screen pixels.
    int32 x = 0, y = 0, width = 0, height = 0;
    uint32 columns = 0; // a table: its children in each row, in reading order
    int32 value = 0;    // a spin button: the value it holds

    bool operator==(const AccessibleNode&) const = default;
};

struct AccessibleWindow {
    std::string title;
    AccessibleRole role = AccessibleRole::frame; // or popup_menu
    uint64 states = 0;
    int32 x = 0, y = 0, width = 0, height = 0; // screen pixels
    std::vector<AccessibleNode> nodes;         // parents before their children

    bool operator==(const AccessibleWindow&) const = default;
};

// What a screen reader asks of a window on the user's behalf.
enum class AccessibleRequest : int32 { click, set_text, select, focus };

// The display to a window: a screen reader listens; publish from now on.
inline constexpr uint32 B_ACCESSIBILITY_ON = four_cc("_AON");
// The display to a window: "node" (int32, an AccessibleNode id), "request"
// (int32, AccessibleRequest) and "text" (string, for set_text).
inline constexpr uint32 B_ACCESSIBLE_REQUEST = four_cc("_ARQ");
