// SPDX-License-Identifier: MIT
#include "platform/interface/dialog_placement.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A 281 by 139 unit window and its 281 by 96 unit alert at each scale, on a
// screen that grows with the scale; the room for the frame is in pixels.
TEST(DialogPlacement, BelowTheOwnerElseAboveElseOverItAlwaysOnTheScreen) {
    constexpr float room = dialog_frame_room;
    struct Case {
        const char* what;
        BPoint owner_at; // units
        BPoint screen;   // units
        std::function<BPoint(float)> expected;
    };
    const Case cases[] = {
        {"below", {30, 50}, {1280, 800}, [](float s) { return BPoint(30 * s, 189 * s + room); }},
        {"no room below: above",
         {30, 650},
         {1280, 800},
         [](float s) { return BPoint(30 * s, 650 * s - room - 96 * s); }},
        {"room neither below nor above: over it",
         {30, 100},
         {1280, 300},
         [](float s) { return BPoint(30 * s, std::floor(100 * s + (139 - 96) * s / 2)); }},
        {"kept on the screen at the right",
         {1100, 50},
         {1280, 800},
         [](float s) { return BPoint((1280 - 281) * s, 189 * s + room); }},
        {"kept on the screen at the left",
         {-200, 50},
         {1280, 800},
         [](float s) { return BPoint(0, 189 * s + room); }},
        {"no screen known: below",
         {30, 700},
         {0, 0},
         [](float s) { return BPoint(30 * s, 839 * s + room); }},
    };
    for (const float s : {1.0f, 2.0f, 3.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at scale " << s);
            const BRect owner(c.owner_at.x * s, c.owner_at.y * s, (c.owner_at.x + 281) * s - 1,
                              (c.owner_at.y + 139) * s - 1);
            const BPoint placed =
                place_dialog(owner, 281 * s, 96 * s, BPoint(c.screen.x * s, c.screen.y * s));
            EXPECT_EQ(placed, c.expected(s));
        }
    }
}

} // namespace
