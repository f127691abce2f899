// SPDX-License-Identifier: MIT
#include "platform/interface/dialog_placement.h"
#include "platform/interface/pop_up_menu.h"
#include "tests/support/test_screens.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every case at every scale on screens of two sizes: the layout is in units
// (the screen's width w and height h too), the placement in pixels, scale
// times the layout.
class Placement : public testing::TestWithParam<ScaleAndScreen> {
protected:
    float s = static_cast<float>(std::get<0>(GetParam()));
    float w = static_cast<float>(std::get<1>(GetParam()).width);
    float h = static_cast<float>(std::get<1>(GetParam()).height);

    BPoint pixels(BPoint units) const { return BPoint(units.x * s, units.y * s); }
    BRect pixels(BRect units) const {
        return units.IsValid()
                   ? BRect(units.left * s, units.top * s, units.right * s, units.bottom * s)
                   : units;
    }
};

// A 281 by 139 unit window and its 281 by 96 unit alert; the room for the
// frame is in pixels.
TEST_P(Placement, ADialogGoesBelowItsOwnerElseAboveElseOverItAlwaysOnTheScreen) {
    constexpr float room = dialog_frame_room;
    struct Case {
        const char* what;
        BPoint owner_at; // units
        BPoint screen;   // units
        BPoint expected; // pixels
    };
    const Case cases[] = {
        {"below", {30, 50}, {w, h}, {30 * s, 189 * s + room}},
        {"no room below: above", {30, h - 150}, {w, h}, {30 * s, (h - 150) * s - room - 96 * s}},
        {"room neither below nor above: over it",
         {30, 100},
         {w, 300},
         {30 * s, std::floor(100 * s + (139 - 96) * s / 2)}},
        {"kept on the screen at the right", {w - 180, 50}, {w, h}, {(w - 281) * s, 189 * s + room}},
        {"kept on the screen at the left", {-200, 50}, {w, h}, {0, 189 * s + room}},
        {"no screen known: below", {30, h - 100}, {0, 0}, {30 * s, (h + 39) * s + room}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BRect owner(c.owner_at.x * s, c.owner_at.y * s, (c.owner_at.x + 281) * s - 1,
                          (c.owner_at.y + 139) * s - 1);
        EXPECT_EQ(place_dialog(owner, 281 * s, 96 * s, pixels(c.screen)), c.expected);
    }
}

// A 120 by 90 unit menu, on its own or as the submenu of a menu beside it.
TEST_P(Placement, AMenuGoesBelowRightElseFlippedASubmenuBesideItsMenuAlwaysOnTheScreen) {
    struct Case {
        const char* what;
        BPoint at;       // units
        BRect beside;    // units; invalid: a menu of its own
        BPoint expected; // units
    };
    const BRect none;
    const Case cases[] = {
        {"below and right of the point", {100, 100}, none, {100, 100}},
        {"just fitting at the right edge", {w - 120, 100}, none, {w - 120, 100}},
        {"left of the point at the right edge", {w - 30, 100}, none, {w - 150, 100}},
        {"above the point at the bottom", {100, h - 20}, none, {100, h - 110}},
        {"above and left in the corner", {w - 5, h - 5}, none, {w - 125, h - 95}},
        {"a submenu right of its menu",
         {w - 180, 300},
         {w - 280, 280, w - 181, 400},
         {w - 180, 300}},
        {"a submenu left of its menu", {w - 80, 300}, {w - 180, 280, w - 81, 400}, {w - 300, 300}},
        {"a submenu with room on neither side",
         {w - 60, 300},
         {40, 280, w - 61, 400},
         {w - 120, 300}},
        {"a submenu up as far as it must",
         {w - 180, h - 40},
         {w - 280, 280, w - 181, h},
         {w - 180, h - 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(place_menu(pixels(c.at), pixels(c.beside), 120 * s, 90 * s, pixels(BPoint(w, h))),
                  pixels(c.expected));
    }
    EXPECT_EQ(place_menu(BPoint(w - 5, h - 5), none, 120 * s, 90 * s, BPoint(0, 0)),
              BPoint(w - 5, h - 5))
        << "no screen known: where asked";
}

// A 120 by 90 unit menu whose window is at (ox, oy) pixels: its submenu of
// the item 20 units down opens level with it, right of the menu, and where
// that leaves the screen, left of it.
TEST_P(Placement, ASubmenuOpensLevelWithItsItemBesideItsMenu) {
    const BRect bounds(0, 0, 119, 89);
    for (const BPoint origin : {BPoint(100, 50), BPoint((w - 120) * s, (h - 70) * s)}) {
        SCOPED_TRACE(testing::Message() << "menu at " << origin.x << "," << origin.y);
        const SubmenuSpot spot = place_submenu(origin, bounds, 20, static_cast<int32>(s));
        EXPECT_EQ(spot.at, BPoint(origin.x + 120 * s, origin.y + 20 * s));
        EXPECT_EQ(spot.beside, BRect(origin.x, origin.y, origin.x + 120 * s, origin.y + 90 * s));
        const BPoint placed =
            place_menu(spot.at, spot.beside, 100 * s, 60 * s, pixels(BPoint(w, h)));
        const bool room_right = origin.x + 220 * s <= w * s;
        EXPECT_EQ(placed.x, room_right ? origin.x + 120 * s : origin.x - 100 * s);
        EXPECT_EQ(placed.y, std::min(origin.y + 20 * s, (h - 60) * s));
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndScreens, Placement, every_scale_and_screen(),
                         scale_and_screen_name);

} // namespace
