// SPDX-License-Identifier: MIT
// The test binaries' main: with SWATCHWELL_SKIP_ONE set, one test skips and
// the binary must exit 77; otherwise it passes with 0.

#include <cstdlib>
#include <gtest/gtest.h>

TEST(GtestMain, Runs) {
    EXPECT_TRUE(true);
}

TEST(GtestMain, SkipsWhenAsked) {
    if (std::getenv("SWATCHWELL_SKIP_ONE") != nullptr)
        GTEST_SKIP() << "asked to skip";
}
