// SPDX-License-Identifier: MIT
#include "platform/x11/pick/loupe_placement.h"

namespace {

// Along one axis: after the sampled span when it fits, else before it. A
// screen too small for either keeps it after, cut off, rather than over it.
int beside(int pointer, int reach, int gap, int length, int screen) {
    const int after = pointer + reach + 1 + gap;
    const int before = pointer - reach - gap - length;
    if (after + length <= screen || before < 0)
        return after;
    return before;
}

} // namespace

LoupeSpot place_loupe(int x, int y, int reach, int gap, LoupeSize loupe, LoupeSize screen) {
    return LoupeSpot{beside(x, reach, gap, loupe.width, screen.width),
                     beside(y, reach, gap, loupe.height, screen.height)};
}
