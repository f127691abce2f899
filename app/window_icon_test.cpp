// SPDX-License-Identifier: MIT
// The window's icons: three sizes of the application icon, the largest
// scaled with hard edges.

#include "app/window_icon.h"

#include <array>
#include <gtest/gtest.h>

TEST(WindowIcon, SixteenThirtyTwoAndFortyEightPixelsWithTransparency) {
    const std::vector<SurfaceIcon> icons = application_window_icons();
    // Stops the test here on any other count, because the loop uses i to index a three-entry
    // array.
    ASSERT_EQ(icons.size(), 3u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const int32 size = std::array<int32, 3>{16, 32, 48}[i];
        EXPECT_EQ(icons[i].width, size);
        EXPECT_EQ(icons[i].height, size);
        // Must hold before front() is called, which is undefined on an empty vector.
        ASSERT_EQ(icons[i].pixels.size(), static_cast<std::size_t>(size * size));
        EXPECT_EQ(icons[i].pixels.front(), 0u) << "the corner is transparent";
    }
}

TEST(WindowIcon, NearestNeighbourScalingKeepsEachSourcePixelWhole) {
    const std::vector<std::uint8_t> checker = {1, 2, 3, 4}; // 2 by 2
    EXPECT_EQ(scaled_icon(checker, 2, 4),
              (std::vector<std::uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    // Three does not divide by two: target columns 0, 1, 2 read source columns 0, 0, 1, and rows
    // likewise, so pixel 1 fills four places and pixel 4 one.
    EXPECT_EQ(scaled_icon(checker, 2, 3), (std::vector<std::uint8_t>{1, 1, 2, 1, 1, 2, 3, 3, 4}));
    EXPECT_TRUE(scaled_icon(checker, 3, 6).empty()) << "not 3 by 3";
}
