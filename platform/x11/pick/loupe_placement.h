// SPDX-License-Identifier: MIT
#pragma once

// Where the loupe goes: beside the pointer, below and to the right of it,
// flipped to the left or above where the screen would cut it off. Never over
// the pixels it shows (so it never reads itself) nor the pointer.

struct LoupeSpot {
    int x = 0;
    int y = 0;
    bool operator==(const LoupeSpot&) const = default;
};

struct LoupeSize {
    int width = 0;
    int height = 0;
};

// pointer at (x, y); reach: the screen pixels shown on each side of it;
// gap: the distance kept from them. All in device pixels.
LoupeSpot place_loupe(int x, int y, int reach, int gap, LoupeSize loupe, LoupeSize screen);
