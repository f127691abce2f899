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
};

// key_binding_for: the window's key for a message code, empty for none.
AccessibleWindow
build_accessible_window(const AccessibleWindowFrame& frame, const std::vector<BView*>& views,
                        AccessibleIds& ids,
                        const std::function<std::string(uint32 what)>& key_binding_for);
