// SPDX-License-Identifier: MIT
#pragma once

// The bridge's own copy of a published window (bus_a11y_window points into
// the program's memory only during the call), and the questions the object
// tree asks of it.

#include "platform/bus/bus_module.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace atspi {

// A peer's coordinates may sit anywhere in int32: sums and differences with
// ours are taken in 64 bits, and what goes back on the bus is clamped.
inline std::int32_t clamped_to_int32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

struct Extents {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Extents&) const = default;
    bool contains(std::int64_t px, std::int64_t py) const {
        return px >= x && py >= y && px < std::int64_t{x} + width && py < std::int64_t{y} + height;
    }
};

struct Node {
    std::uint32_t id = 0;
    std::uint32_t parent = 0; // 0: the window
    std::uint32_t role = 0;   // bus_a11y_role
    std::uint64_t states = 0; // bus_a11y_state bits
    std::string name;
    std::string description;
    std::optional<std::string> text;
    std::optional<std::string> action;
    std::string key_binding;
    std::uint32_t labelled_by = 0;
    Extents extents;
    std::uint32_t columns = 0; // a table's cells in each row
    std::int32_t value = 0;    // a spin button's
    bool operator==(const Node&) const = default;
};

struct Window {
    std::uint64_t surface = 0;
    std::string title;
    std::uint32_t role = bus_role_frame;
    std::uint64_t states = 0;
    Extents extents;
    std::vector<Node> nodes; // in the order of the children
};

Window copy_window(const bus_a11y_window& window);

const Node* find_node(const Window& window, std::uint32_t id);
// The nodes whose parent is `parent` (0: the window's own), in order.
std::vector<const Node*> children_of(const Window& window, std::uint32_t parent);
// The node's place among its parent's children.
std::int32_t index_in_parent(const Window& window, const Node& node);
// The nodes that name `id` as their label.
std::vector<std::uint32_t> labelled_nodes(const Window& window, std::uint32_t id);
// The node with the focused state, if any.
const Node* focused_node(const Window& window);

} // namespace atspi
