// SPDX-License-Identifier: MIT
#pragma once

// A window's views as one AccessibleWindow: each view's description placed
// in the tree, its parts and label as objects of their own, every extent in
// screen pixels (the window's position plus the view's frame times the
// scale), and ids that stay the same while a view lives.

#include "platform/app/accessible.h"
#include "platform/support/geometry.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class BView;

// Which object of a view an id stands for.
inline constexpr int32 accessible_view_itself = -1;
inline constexpr int32 accessible_view_label = -2;

class AccessibleIds {
public:
    struct Object {
        BView* view = nullptr;
        int32 part = accessible_view_itself; // else the label, or an index of its parts
    };

    // The object's id, given at its first use.
    uint32 id_of(BView* view, int32 part);
    std::optional<Object> find(uint32 id) const;
    // The view has gone: its ids are not given again.
    void forget(const BView* view);

private:
    std::map<std::pair<const BView*, int32>, uint32> ids_;
    std::map<uint32, Object> objects_;
    uint32 next_ = 1;
};

struct AccessibleWindowFrame {
    std::string title;
    bool popup = false;
    bool active = false;
    BPoint left_top; // on screen, pixels
    int32 scale = 1;
    BRect bounds;       // the window's, in units
    bool alert = false; // an alert's window: role alert

    bool operator==(const AccessibleWindowFrame&) const = default;
};

// Where a view's own objects (its label, itself, its parts) are among a
// built window's nodes, and the parent they hang from.
struct AccessibleViewBlock {
    std::size_t first = 0;
    std::size_t count = 0;
    uint32 parent = 0;
};
using AccessibleViewBlocks = std::unordered_map<const BView*, AccessibleViewBlock>;

// key_binding_for: the window's key for a message code, empty for none.
// blocks, if given, is filled with every view's place.
AccessibleWindow
build_accessible_window(const AccessibleWindowFrame& frame, const std::vector<BView*>& views,
                        AccessibleIds& ids,
                        const std::function<std::string(uint32 what)>& key_binding_for,
                        AccessibleViewBlocks* blocks = nullptr);
// One view's own objects alone, as build_accessible_window makes them
// under parent: a view that changed is described again without the rest.
std::vector<AccessibleNode>
build_accessible_view(const AccessibleWindowFrame& frame, BView* view, uint32 parent,
                      AccessibleIds& ids,
                      const std::function<std::string(uint32 what)>& key_binding_for);
