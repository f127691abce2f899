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

#include "platform/interface/pop_up_menu.h"

namespace {

// A 120 by 90 unit menu at each scale on a 1280 by 800 unit screen, on its
// own or as the submenu of a menu beside it.
TEST(MenuPlacement, BelowRightElseFlippedASubmenuBesideItsMenuAlwaysOnTheScreen) {
    struct Case {
        const char* what;
        BPoint at;       // units
        BRect beside;    // units; invalid: a menu of its own
        BPoint expected; // units
    };
    const BRect none;
    const Case cases[] = {
        {"below and right of the point", {100, 100}, none, {100, 100}},
        {"left of the point at the right edge", {1250, 100}, none, {1130, 100}},
        {"above the point at the bottom", {100, 780}, none, {100, 690}},
        {"a submenu right of its menu", {1100, 300}, {1000, 280, 1099, 400}, {1100, 300}},
        {"a submenu left of its menu", {1200, 300}, {1100, 280, 1199, 400}, {980, 300}},
        {"a submenu with room on neither side", {1220, 300}, {40, 280, 1219, 400}, {1160, 300}},
        {"a submenu up as far as it must", {1100, 760}, {1000, 280, 1099, 800}, {1100, 710}},
    };
    for (const float s : {1.0f, 2.0f, 3.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at scale " << s);
            const BRect beside = c.beside.IsValid() ? BRect(c.beside.left * s, c.beside.top * s,
                                                            c.beside.right * s, c.beside.bottom * s)
                                                    : none;
            const BPoint placed = place_menu(BPoint(c.at.x * s, c.at.y * s), beside, 120 * s,
                                             90 * s, BPoint(1280 * s, 800 * s));
            EXPECT_EQ(placed, BPoint(c.expected.x * s, c.expected.y * s));
        }
    }
}

} // namespace
