// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_paths.h"

#include <gtest/gtest.h>

namespace {

using atspi::ObjectId;

// Checks that object paths and ids map one to one. The first test sends ids through object_path
// and parse_object_path and back, including the largest surface and node, and pins the exact
// spellings; the second feeds the parser near misses that must name nothing.
TEST(AtspiPaths, EachObjectHasOnePathThatNamesItBack) {
    for (const ObjectId id : {ObjectId{}, ObjectId{7, 0}, ObjectId{7, 12},
                              ObjectId{18446744073709551615u, 4294967295u}}) {
        EXPECT_EQ(atspi::parse_object_path(atspi::object_path(id)), id) << atspi::object_path(id);
    }
    EXPECT_EQ(atspi::object_path({}), "/org/a11y/atspi/accessible/root");
    EXPECT_EQ(atspi::object_path({5, 0}), "/org/a11y/atspi/accessible/5");
    EXPECT_EQ(atspi::object_path({5, 3}), "/org/a11y/atspi/accessible/5_3");
}

TEST(AtspiPaths, OtherPathsNameNothing) {
    // Among them are zero and zero-padded numbers, a missing or extra part, a longer prefix, and
    // numbers too big for their type: 4294967296 is one above the largest 32-bit node.
    for (const char* path :
         {"/", "/org/a11y/atspi/accessible", "/org/a11y/atspi/accessible/",
          "/org/a11y/atspi/accessible/x", "/org/a11y/atspi/accessible/0",
          "/org/a11y/atspi/accessible/05", "/org/a11y/atspi/accessible/5_",
          "/org/a11y/atspi/accessible/5_0", "/org/a11y/atspi/accessible/5_1_2",
          "/org/a11y/atspi/accessible/5/1", "/org/a11y/atspi/accessibleX/5",
          "/org/a11y/atspi/accessible/99999999999999999999",
          "/org/a11y/atspi/accessible/5_4294967296", "/org/a11y/atspi/accessible/-5"}) {
        EXPECT_FALSE(atspi::parse_object_path(path)) << path;
    }
}

} // namespace
