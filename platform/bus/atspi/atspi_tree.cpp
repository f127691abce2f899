// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_tree.h"

#include "platform/bus/atspi/atspi_constants.h"

#include <algorithm>

namespace atspi {

// Keeps the published windows in a vector and answers questions about the application, a window or
// a node from it. An ObjectId is resolved in steps: the application first, then the window by its
// surface, then the node inside that window. Changes hand back what was there before, so a caller
// can compare old and new. Pointers from window() and facts() refer into the vector, so they must
// not be kept across a change. A surface appears at most once, because put replaces a known window
// in its place.
std::optional<Window> ObjectTree::put(Window window) {
    for (Window& known : windows_) {
        if (known.surface == window.surface) {
            std::optional<Window> before(std::move(known));
            known = std::move(window);
            return before;
        }
    }
    windows_.push_back(std::move(window));
    return std::nullopt;
}

// Merges changed into the stored window. Nodes that changed does not name stay as they are, so an
// update cannot take a node away.
std::optional<ObjectTree::Updated> ObjectTree::update(const Window& changed) {
    const std::int32_t index = window_index(changed.surface);
    if (index < 0) {
        return std::nullopt;
    }
    Window& known = windows_[static_cast<std::size_t>(index)];
    Updated updated;
    updated.whole = known.title != changed.title || known.role != changed.role ||
                    known.states != changed.states || known.extents != changed.extents;
    if (updated.whole) {
        // Copied before the assignments below overwrite the old values. The whole copy already
        // holds the old nodes, so the loop adds none to it.
        updated.before = known;
    } else {
        updated.before.surface = known.surface;
        updated.before.title = known.title;
        updated.before.role = known.role;
        updated.before.states = known.states;
        updated.before.extents = known.extents;
    }
    known.title = changed.title;
    known.role = changed.role;
    known.states = changed.states;
    known.extents = changed.extents;
    for (const Node& node : changed.nodes) {
        const auto found = std::find_if(known.nodes.begin(), known.nodes.end(),
                                        [&](const Node& there) { return there.id == node.id; });
        if (found == known.nodes.end()) {
            known.nodes.push_back(node);
            continue;
        }
        // The old node can be moved out because the next assignment fills its place. A newly added
        // node has no old form, so before gets no entry for it.
        if (!updated.whole) {
            updated.before.nodes.push_back(std::move(*found));
        }
        *found = node;
    }
    return updated;
}

std::optional<std::pair<Window, std::int32_t>> ObjectTree::remove(std::uint64_t surface) {
    const std::int32_t index = window_index(surface);
    if (index < 0) {
        return std::nullopt;
    }
    // The index is the position before the erase; windows behind it then move down by one.
    std::pair<Window, std::int32_t> removed{std::move(windows_[index]), index};
    windows_.erase(windows_.begin() + index);
    return removed;
}

const Window* ObjectTree::window(std::uint64_t surface) const {
    const std::int32_t index = window_index(surface);
    return index < 0 ? nullptr : &windows_[index];
}

std::int32_t ObjectTree::window_index(std::uint64_t surface) const {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        if (windows_[i].surface == surface) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::optional<ObjectFacts> ObjectTree::facts(ObjectId id) const {
    if (id.is_application()) {
        // The application has no nodes, so an id that combines it with a node names nothing.
        if (id.node != 0) {
            return std::nullopt;
        }
        return ObjectFacts{role_application, application_name_, "", 0, {}, nullptr, nullptr};
    }
    const Window* found = window(id.surface);
    if (!found) {
        return std::nullopt;
    }
    if (id.is_window()) {
        // A published window is on screen and usable.
        const std::uint64_t states = found->states | bus_state_enabled | bus_state_showing;
        return ObjectFacts{role_number(found->role), found->title, "",     states,
                           found->extents,           found,        nullptr};
    }
    const Node* node = find_node(*found, id.node);
    if (!node) {
        return std::nullopt;
    }
    return ObjectFacts{role_number(node->role),
                       node->name,
                       node->description,
                       node->states,
                       node->extents,
                       found,
                       node};
}

std::vector<ObjectId> ObjectTree::children(ObjectId id) const {
    std::vector<ObjectId> ids;
    if (id.is_application()) {
        if (id.node != 0) {
            return ids;
        }
        for (const Window& known : windows_) {
            ids.push_back({known.surface, 0});
        }
        return ids;
    }
    if (const Window* found = window(id.surface)) {
        // Node 0 stands for the window itself; another number must exist in it, or the list stays
        // empty.
        if (id.node == 0 || find_node(*found, id.node)) {
            for (const Node* child : children_of(*found, id.node)) {
                ids.push_back({id.surface, child->id});
            }
        }
    }
    return ids;
}

std::optional<ObjectId> ObjectTree::parent(ObjectId id) const {
    if (id.is_application()) {
        return std::nullopt;
    }
    if (id.is_window()) {
        return ObjectId{};
    }
    const Window* found = window(id.surface);
    const Node* node = found ? find_node(*found, id.node) : nullptr;
    if (!node) {
        return std::nullopt;
    }
    // A parent that is 0 and one that is missing from the window both give node 0: a node naming
    // an absent parent 77 belongs directly to the window.
    return ObjectId{id.surface, find_node(*found, node->parent) ? node->parent : 0};
}

std::int32_t ObjectTree::index_in_parent(ObjectId id) const {
    if (id.is_application()) {
        return -1;
    }
    if (id.is_window()) {
        return window_index(id.surface);
    }
    const Window* found = window(id.surface);
    const Node* node = found ? find_node(*found, id.node) : nullptr;
    // The qualified name is needed, since the member of the same name would hide the free
    // function.
    return node ? atspi::index_in_parent(*found, *node) : -1;
}

std::optional<ObjectId> ObjectTree::at_point(ObjectId id, std::int64_t x, std::int64_t y) const {
    std::optional<ObjectId> found;
    // Bounded, so that parents naming each other cannot loop.
    for (std::size_t depth = 0; depth < 64; ++depth) {
        // Children are looked at from the last, the one drawn on top.
        const auto kids = children(id);
        const auto hit = std::find_if(kids.rbegin(), kids.rend(), [&](ObjectId child) {
            const auto child_facts = facts(child);
            return child_facts && child_facts->extents.contains(x, y);
        });
        // No child holds the point, so the last hit is the deepest; found is still empty if the
        // first level had none.
        if (hit == kids.rend()) {
            break;
        }
        // The next round looks under the hit. Only its subtree is searched, so a sibling it covers
        // is not tried.
        found = id = *hit;
    }
    return found;
}

} // namespace atspi
