// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_snapshot.h"

namespace atspi {

namespace {

// Copies a published window into strings and vectors the bridge owns, then answers questions about
// parents, children, labels and focus from that copy. Nodes stay in one flat list in published
// order, and the tree is worked out from parent ids on each query. The pointers returned lead into
// that list and hold only while it is unchanged.
std::string text_or_empty(const char* text) {
    return text ? std::string(text) : std::string();
}

// Keeps null apart from "": a null pointer means there is no such text, an empty string means a
// text that is empty.
std::optional<std::string> text_if_any(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

} // namespace

Window copy_window(const bus_a11y_window& window) {
    Window copy;
    copy.surface = window.surface;
    copy.title = text_or_empty(window.title);
    copy.role = window.role;
    copy.states = window.states;
    copy.extents = {window.x, window.y, window.width, window.height};
    // A null array leaves the list empty whatever node_count says.
    if (window.nodes) {
        copy.nodes.reserve(window.node_count);
        for (std::size_t i = 0; i < window.node_count; ++i) {
            const bus_a11y_node& node = window.nodes[i];
            if (node.id == 0 || node.parent == node.id) {
                continue; // no path could name it, or it would be its own ancestor
            }
            copy.nodes.push_back(Node{
                node.id,
                node.parent,
                node.role,
                node.states,
                text_or_empty(node.name),
                text_or_empty(node.description),
                text_if_any(node.text),
                text_if_any(node.action),
                text_or_empty(node.key_binding),
                node.labelled_by,
                {node.x, node.y, node.width, node.height},
                node.columns,
                node.value,
            });
        }
    }
    return copy;
}

// The first match wins if an id occurs twice.
const Node* find_node(const Window& window, std::uint32_t id) {
    for (const Node& node : window.nodes) {
        if (node.id == id) {
            return &node;
        }
    }
    return nullptr;
}

std::vector<const Node*> children_of(const Window& window, std::uint32_t parent) {
    std::vector<const Node*> children;
    for (const Node& node : window.nodes) {
        // A node whose parent is not in the window hangs off the window.
        const bool orphan = node.parent != 0 && !find_node(window, node.parent);
        // With node 1 under the window, node 2 under a missing 9 and node 3 under 1, parent 0
        // gives 1 and 2, and parent 1 gives 3.
        if (node.parent == parent || (parent == 0 && orphan)) {
            children.push_back(&node);
        }
    }
    return children;
}

std::int32_t index_in_parent(const Window& window, const Node& node) {
    // Must follow the orphan rule of children_of, or an orphan would be sought in the wrong list.
    // A parent of 0 is not found either, as copy_window drops nodes with id 0, and stays 0.
    const std::uint32_t parent = find_node(window, node.parent) ? node.parent : 0;
    const auto siblings = children_of(window, parent);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        // Compares addresses, so `node` must be an element of window.nodes; an equal copy gives
        // -1.
        if (siblings[i] == &node) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// `id` should not be 0, the value of labelled_by in a node without a label: that would return
// those nodes.
std::vector<std::uint32_t> labelled_nodes(const Window& window, std::uint32_t id) {
    std::vector<std::uint32_t> ids;
    for (const Node& node : window.nodes) {
        if (node.labelled_by == id) {
            ids.push_back(node.id);
        }
    }
    return ids;
}

// If several nodes carry the focused bit, the first in published order is taken.
const Node* focused_node(const Window& window) {
    for (const Node& node : window.nodes) {
        if (node.states & bus_state_focused) {
            return &node;
        }
    }
    return nullptr;
}

} // namespace atspi
