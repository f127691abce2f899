// SPDX-License-Identifier: MIT
#pragma once

// How one view describes itself to a screen reader: plain values, in the
// view's own coordinates. The window turns the descriptions of its views
// into its AccessibleWindow (accessible_tree.h).

#include "platform/app/accessible.h"
#include "platform/support/geometry.h"

#include <optional>
#include <string>
#include <vector>

// A part of a view that is no view of its own: a colour cell, a menu item,
// the label drawn beside a field.
struct AccessiblePart {
    AccessibleRole role = AccessibleRole::label;
    std::string name;
    std::string description;
    uint64 states = 0;
    BRect frame; // the view's coordinates
    std::optional<std::string> action;
    std::string key_binding;
};

struct AccessibleDescription {
    // None: the view is not shown itself; its parts and children are, in
    // its place.
    std::optional<AccessibleRole> role;
    std::string name;
    std::string description;
    uint64 states = 0;
    std::optional<std::string> text;
    std::optional<std::string> action;
    std::string key_binding;
    // Where it lies, in the view's coordinates, when that is not the whole
    // view (a field beside its drawn label).
    std::optional<BRect> frame;
    // The message code the view sends when used: the window's shortcut for
    // the same code is its key binding.
    uint32 invokes = 0;
    // A label drawn as part of the view that names it: shown just before
    // it, the view labelled by it.
    std::optional<AccessiblePart> label;
    // Shown as the view's children, before its child views.
    std::vector<AccessiblePart> parts;
    // The child views are shown after the view, beside it, instead of as its
    // children: a table holds cells only.
    bool child_views_beside = false;
    // A table: how many of its parts make one row.
    int32 columns = 0;
    // A spin button: the value it holds (while digits are being typed, the
    // one before them).
    int32 value = 0;
};
