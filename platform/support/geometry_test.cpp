// SPDX-License-Identifier: MIT
#include "platform/support/geometry.h"

#include <gtest/gtest.h>

namespace {

// Pins down the inclusive-edge arithmetic of the rectangle type, partly at compile time and partly
// through gtest cases.
static_assert(BRect().Width() == -1 && !BRect().IsValid());
static_assert(BRect(30, 50, 310, 188).Width() == 280);

TEST(BRect, EdgesAreInclusive) {
    const BRect r(0, 0, 9, 9);
    EXPECT_TRUE(r.Contains(BPoint(0, 0)));
    EXPECT_TRUE(r.Contains(BPoint(9, 9)));
    EXPECT_FALSE(r.Contains(BPoint(9.5f, 0)));
    EXPECT_TRUE(r.Intersects(BRect(9, 9, 20, 20))); // sharing one corner pixel
    // Columns 9 and 10 are neighbours but share no coordinate, so the larger left edge, 10,
    // exceeds the smaller right edge, 9.
    EXPECT_FALSE(r.Intersects(BRect(10, 0, 20, 9)));
    EXPECT_FALSE(r.Intersects(BRect()));
    EXPECT_EQ(r & BRect(5, -5, 20, 5), BRect(5, 0, 9, 5));
    EXPECT_FALSE((r & BRect(20, 20, 30, 30)).IsValid());
    EXPECT_EQ(r | BRect(5, 5, 20, 30), BRect(0, 0, 20, 30));
}

TEST(BRect, MovesAndInsets) {
    BRect r(BPoint(10, 20), BPoint(40, 60));
    EXPECT_EQ(r.InsetByCopy(5, 10), BRect(15, 30, 35, 50));
    EXPECT_EQ(r.OffsetByCopy(-10, 5), BRect(0, 25, 30, 65));
    r.OffsetTo(100, 200);
    EXPECT_EQ(r, BRect(100, 200, 130, 240));
    EXPECT_EQ(r.LeftTop(), BPoint(100, 200));
    EXPECT_EQ(r.RightBottom(), BPoint(130, 240));
    // The width is 30, so taking 20 from both sides leaves left at 120 and right at 110.
    EXPECT_FALSE(r.InsetBy(20, 0).IsValid());
}

} // namespace
