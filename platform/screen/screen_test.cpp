// SPDX-License-Identifier: MIT
#include "platform/screen/bitmap.h"
#include "platform/screen/palette.h"
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

namespace {

// Checks palette lookups through BScreen and the size, padding and clipping of BBitmap. The round
// trip compares colours rather than indices, so it would also accept two entries with equal
// colours.
TEST(BScreen, IndexesTheScreenPalette) {
    const BScreen screen;
    EXPECT_TRUE(screen.IsValid());
    EXPECT_FALSE(BScreen(1).IsValid());
    for (int i = 0; i < 256; ++i) {
        const rgb_color colour = screen.ColorForIndex(uint8(i));
        EXPECT_EQ(screen.ColorForIndex(screen.IndexForColor(colour)), colour) << i;
    }
    // Alpha plays no part in the choice.
    const rgb_color samples[] = {{255, 10, 0, 255}, {216, 216, 216, 0}, {1, 2, 3, 4}};
    for (const rgb_color c : samples) {
        const uint8 expected = nearest_palette_index(c.red, c.green, c.blue);
        EXPECT_EQ(screen.IndexForColor(c.red, c.green, c.blue, 0), expected);
        EXPECT_EQ(screen.IndexForColor(c), expected);
    }
}

TEST(BBitmap, SizesAndBits) {
    struct Case {
        BRect bounds;
        color_space space;
        int32 length;
    };
    // The 3 by 2 case shows the padding: each row takes 4 bytes, 8 in all. Empty bounds, an absurd
    // width and an unsupported space give no bits, yet the bounds are kept as passed.
    const Case cases[] = {
        {BRect(0, 0, 31, 31), B_CMAP8, 1024}, {BRect(0, 0, 15, 15), B_CMAP8, 256},
        {BRect(0, 0, 2, 1), B_CMAP8, 8},      {BRect(), B_CMAP8, 0},
        {BRect(0, 0, 1e9f, 1), B_CMAP8, 0},   {BRect(0, 0, 15, 15), B_NO_COLOR_SPACE, 0},
    };
    for (const Case& c : cases) {
        const BBitmap bitmap(c.bounds, c.space);
        EXPECT_EQ(bitmap.BitsLength(), c.length) << c.bounds.right;
        EXPECT_EQ(bitmap.Bounds(), c.bounds);
    }

    BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
    const std::vector<uint8> fill(300, 9);
    // Only 6 of the 300 bytes fit, at offsets 250 to 255.
    mini.SetBits(fill.data(), 300, 250, B_CMAP8); // cut at the end
    // SetBits never resizes the storage, so this pointer stays valid for the later calls.
    const auto* bits = static_cast<const uint8*>(mini.Bits());
    EXPECT_EQ(bits[249], 0);
    EXPECT_EQ(bits[250], 9);
    EXPECT_EQ(bits[255], 9);
    mini.SetBits(fill.data(), 256, -1, B_CMAP8); // ignored
    mini.SetBits(fill.data(), 256, 0, B_NO_COLOR_SPACE);
    // Either call above would have put a 9 here had it not been ignored.
    EXPECT_EQ(bits[0], 0);
}

} // namespace
