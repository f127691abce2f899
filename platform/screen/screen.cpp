// SPDX-License-Identifier: MIT
#include "platform/screen/screen.h"

#include "platform/screen/palette.h"

// Forwards colour lookups to the shared palette. A uint8 index can't run past its 256 entries, so
// ColorForIndex needs no range check.
uint8 BScreen::IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 /*alpha*/) const {
    return nearest_palette_index(red, green, blue);
}

uint8 BScreen::IndexForColor(rgb_color color) const {
    return IndexForColor(color.red, color.green, color.blue, color.alpha);
}

rgb_color BScreen::ColorForIndex(uint8 index) const {
    return screen_palette()[index];
}
