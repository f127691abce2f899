// SPDX-License-Identifier: MIT
#pragma once

// A small window like ours for the bridge's tests: a caption label, a
// table of two cells, a spin button labelled by "R:", a check box and a
// push button.

#include "platform/bus/atspi/atspi_snapshot.h"

#include <stdexcept>

namespace atspi::test {

// Builds one fixed window snapshot as plain data and looks nodes up in it by id. The nodes lie in
// one flat vector in the order they are added, and the tree exists only as parent ids: the two
// cells name node 2, while 0 matches no node's id. Tests can change the returned window freely,
// since each call makes a new one.
inline Window sample_window() {
    Window window;
    window.surface = 9;
    window.title = "Main";
    window.role = bus_role_frame;
    window.states = bus_state_active;
    window.extents = {100, 50, 300, 200};
    const std::uint64_t shown = bus_state_enabled | bus_state_showing;
    // The returned pointer leads into window.nodes, and the next push_back may move the vector, so
    // set a node's extra fields before adding another.
    auto node = [&](std::uint32_t id, std::uint32_t parent, std::uint32_t role, std::string name,
                    std::uint64_t states, Extents extents) {
        Node made;
        made.id = id;
        made.parent = parent;
        made.role = role;
        made.name = std::move(name);
        made.states = states | shown;
        made.extents = extents;
        window.nodes.push_back(made);
        return &window.nodes.back();
    };
    node(1, 0, bus_role_label, "caption", 0, {100, 50, 300, 20})->text = "caption";
    node(2, 0, bus_role_table, "cells", 0, {100, 70, 100, 50})->columns = 2;
    node(3, 2, bus_role_table_cell, "Red1", bus_state_selectable | bus_state_selected,
         {100, 70, 50, 50});
    node(4, 2, bus_role_table_cell, "Blue1", bus_state_selectable, {150, 70, 50, 50});
    node(5, 0, bus_role_label, "R:", 0, {210, 70, 20, 20})->text = "R:";
    // Kept in a variable because three fields follow; it must not be used after node 7 is added.
    Node* red =
        node(6, 0, bus_role_spin_button, "Red",
             bus_state_focusable | bus_state_editable | bus_state_focused, {230, 70, 40, 20});
    red->text = "255";
    red->value = 255;
    red->labelled_by = 5;
    node(7, 0, bus_role_check_box, "Name", bus_state_focusable | bus_state_checkable,
         {210, 100, 80, 16})
        ->action = "click";
    node(8, 0, bus_role_push_button, "Save", bus_state_focusable, {300, 100, 80, 30})->action =
        "click";
    return window;
}

// The reference is to the window's own node, so edits change the snapshot. An unknown id throws.
inline Node& node_of(Window& window, std::uint32_t id) {
    for (Node& node : window.nodes) {
        if (node.id == id) {
            return node;
        }
    }
    throw std::out_of_range("no such node");
}

} // namespace atspi::test
