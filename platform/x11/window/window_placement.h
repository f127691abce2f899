// SPDX-License-Identifier: MIT
#pragma once

// Where a window opens when its remembered place may no longer be on any
// monitor (a monitor unplugged, a smaller screen). Pure, so that the rule
// can be checked without a display.

#include <vector>

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// How much of the content must show on one monitor for a place to be kept
// as it is: enough to see the window and take it by its caption.
inline constexpr int min_visible_width = 48;
inline constexpr int min_visible_height = 24;

// Room a replaced place leaves above the content, where a window manager
// puts its caption (the frame is put around the content's point), so that
// the window can still be taken by it.
inline constexpr int caption_room = 48;

// The top-left corner for content of width × height asked for at (x, y):
// unchanged when at least min_visible_width × min_visible_height of it lies
// on one monitor (or there are no monitors to judge by); otherwise the
// nearest place wholly inside the nearest monitor with caption_room above
// it, or as much of that room as the monitor's height leaves (its top-left
// corner when the content is larger than the monitor).
ScreenArea place_window(ScreenArea wanted, const std::vector<ScreenArea>& monitors);
