// SPDX-License-Identifier: MIT
#include "platform/x11/selection/incr_assembly.h"

#include <gtest/gtest.h>

namespace {

using Step = IncrAssembly::Step;

TEST(IncrAssembly, ChunksUntilTheEmptyOne) {
    // The announced 6 is only compared with the limit; the empty chunk is what ends the transfer.
    IncrAssembly incr(6, 16);
    EXPECT_EQ(incr.add("#FFA"), Step::more);
    EXPECT_EQ(incr.add("A33"), Step::more);
    EXPECT_EQ(incr.add(""), Step::done);
    EXPECT_EQ(incr.bytes(), "#FFAA33");
    // A late chunk after the end changes nothing.
    EXPECT_EQ(incr.add("stale"), Step::done);
    EXPECT_EQ(incr.take(), "#FFAA33");
}

TEST(IncrAssembly, BoundedAtTheLimitInclusive) {
    IncrAssembly exact(0, 8);
    EXPECT_EQ(exact.add("12345678"), Step::more);
    EXPECT_EQ(exact.add(""), Step::done);

    IncrAssembly over(0, 8);
    EXPECT_EQ(over.add("1234"), Step::more);
    // Four bytes leave room for four, so a chunk of five is refused whole and the bytes already
    // held are dropped.
    EXPECT_EQ(over.add("56789"), Step::too_large);
    EXPECT_TRUE(over.bytes().empty());
    // The empty chunk does not turn a refused transfer into a finished one.
    EXPECT_EQ(over.add(""), Step::too_large);
}

TEST(IncrAssembly, ChunksOnlyCountedStillReachTheLimit) {
    IncrAssembly incr(0, 8);
    EXPECT_EQ(incr.add("1234"), Step::more);
    // 4 added and 4 counted reach 8 exactly, which is still allowed; one more byte is not.
    EXPECT_EQ(incr.count(4), Step::more);
    EXPECT_EQ(incr.bytes(), "1234");
    EXPECT_EQ(incr.count(1), Step::too_large);

    IncrAssembly exact(0, 8);
    EXPECT_EQ(exact.count(8), Step::more);
    EXPECT_EQ(exact.count(0), Step::done);
}

TEST(IncrAssembly, AnnouncedSizeOverTheLimitIsRefusedAtOnce) {
    // 9 announced against a limit of 8 is refused by the constructor, before any chunk.
    IncrAssembly incr(9, 8);
    EXPECT_EQ(incr.state(), Step::too_large);
    EXPECT_EQ(incr.add("x"), Step::too_large);
    EXPECT_EQ(IncrAssembly(max_transfer_bytes + 1).state(), Step::too_large);
    EXPECT_EQ(IncrAssembly(max_transfer_bytes).state(), Step::more);
}

} // namespace
