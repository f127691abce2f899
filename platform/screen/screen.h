// SPDX-License-Identifier: MIT
#pragma once

// The screen and its 8-bit palette (platform/screen/palette.h). There is
// one screen, B_MAIN_SCREEN_ID.

#include "platform/support/rgb_color.h"
#include "platform/support/support.h"

enum screen_id_value { B_MAIN_SCREEN_ID = 0 };

class BScreen {
public:
    explicit BScreen(int32 id = B_MAIN_SCREEN_ID) : valid_(id == B_MAIN_SCREEN_ID) {}

    bool IsValid() const { return valid_; }

    // Index of the nearest palette colour; alpha plays no part. An invalid
    // screen answers with the same palette.
    uint8 IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) const;
    uint8 IndexForColor(rgb_color color) const;
    rgb_color ColorForIndex(uint8 index) const;

private:
    bool valid_;
};
