// SPDX-License-Identifier: MIT
#include "platform/interface/dialog_placement.h"

#include <algorithm>
#include <cmath>

// Picks a spot first and clamps it to a known screen afterwards. The clamp to 0 comes last, so a
// dialog larger than the screen keeps its top-left corner visible. With no known size it goes
// below, and results are rounded down to whole pixels.
BPoint place_dialog(BRect owner, float width, float height, BPoint screen) {
    const bool known = screen.x > 0 && screen.y > 0;
    const float owner_height = owner.Height() + 1;
    BPoint where(owner.left + (owner.Width() + 1 - width) / 2, 0);
    const float below = owner.bottom + 1 + dialog_frame_room;
    const float above = owner.top - dialog_frame_room - height;
    if (!known || below + height <= screen.y)
        where.y = below;
    else if (above >= dialog_frame_room)
        where.y = above;
    else
        where.y = owner.top + (owner_height - height) / 2;
    if (known) {
        where.x = std::min(where.x, screen.x - width);
        where.y = std::min(where.y, screen.y - height);
    }
    return BPoint(std::floor(std::max(0.0f, where.x)), std::floor(std::max(0.0f, where.y)));
}
