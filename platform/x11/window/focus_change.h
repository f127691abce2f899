// SPDX-License-Identifier: MIT
#pragma once

// Which FocusIn and FocusOut events change whether a top-level has the
// keyboard focus. Pure, so that the rule can be checked without a display.

#include <optional>
#include <xcb/xcb.h>

// The window's new focus (true: it has it), or nothing when the event
// changes nothing: the events about the pointer's window, those a grab or
// its end sends (a menu's or a window manager's key grab), and a repeat of
// the focus the window already has (X sends one for each level of a window
// tree the focus moves through).
[[nodiscard]] std::optional<bool> focus_change(const xcb_focus_in_event_t& event, bool focused);
