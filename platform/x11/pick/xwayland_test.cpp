// SPDX-License-Identifier: MIT
#include "platform/x11/pick/xwayland.h"

#include <gtest/gtest.h>

TEST(Xwayland, IsToldByAnOutputsName) {
    EXPECT_TRUE(names_xwayland_output({"XWAYLAND0"}));
    EXPECT_TRUE(names_xwayland_output({"DP-1", "XWAYLAND12"}));
    EXPECT_FALSE(names_xwayland_output({}));
    EXPECT_FALSE(names_xwayland_output({"screen", "HDMI-A-1", "eDP-1"}));
    // A name only containing it, or in other letters, is not Xwayland's.
    EXPECT_FALSE(names_xwayland_output({"MY-XWAYLAND0", "xwayland0"}));
}
