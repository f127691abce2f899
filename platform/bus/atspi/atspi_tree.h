// SPDX-License-Identifier: MIT
#pragma once

// The object tree the bridge serves: the application, its windows in the
// order they were first published, and each window's nodes. Touched only
// by the bridge's thread.

#include "platform/bus/atspi/atspi_paths.h"
#include "platform/bus/atspi/atspi_snapshot.h"

#include <optional>
#include <string>
#include <vector>

namespace atspi {

// What every kind of object answers alike.
struct ObjectFacts {
    std::uint32_t role = 0; // AT-SPI's number
    std::string name;
    std::string description;
    std::uint64_t states = 0; // bus_a11y_state bits
    Extents extents;          // screen pixels
    const Window* window = nullptr;
    const Node* node = nullptr; // null for the application and a window
};

class ObjectTree {
public:
    explicit ObjectTree(std::string application_name)
        : application_name_(std::move(application_name)) {}

    // Replaces the window's snapshot; returns the one it replaced, if any.
    std::optional<Window> put(Window window);
    // What was there before an update: the window's own fields and the
    // nodes replaced (in the order given), or, when the window's own fields
    // changed, the whole window (whose activation may say the focus again).
    struct Updated {
        Window before;
        bool whole = false;
    };
    // The window's own fields and the nodes given replace those there (a
    // node of an id not there is added last); nothing for a window that is
    // not there.
    std::optional<Updated> update(const Window& changed);
    // Takes the window out; returns it and its index, if it was there.
    std::optional<std::pair<Window, std::int32_t>> remove(std::uint64_t surface);

    const Window* window(std::uint64_t surface) const;
    std::int32_t window_index(std::uint64_t surface) const;

    // Nothing for an object that is not (or no longer) there.
    std::optional<ObjectFacts> facts(ObjectId id) const;
    std::vector<ObjectId> children(ObjectId id) const;
    // The application's own parent is the desktop, which is not ours:
    // nothing for it.
    std::optional<ObjectId> parent(ObjectId id) const;
    std::int32_t index_in_parent(ObjectId id) const;
    // The deepest object under id whose extents hold the screen point.
    std::optional<ObjectId> at_point(ObjectId id, std::int64_t x, std::int64_t y) const;

private:
    std::string application_name_;
    std::vector<Window> windows_;
};

} // namespace atspi
