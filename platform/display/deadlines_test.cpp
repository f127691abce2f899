// SPDX-License-Identifier: MIT
#include "platform/display/deadlines.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Tests the deadline list with a source whose deadline is set by hand and which records the times
// it is given. No test waits: the deadlines are just values to compare, and fire() is called
// directly.
struct Timer : DeadlineSource {
    std::optional<DeadlineClock::time_point> due;
    std::vector<DeadlineClock::time_point> fired;
    std::optional<DeadlineClock::time_point> next_deadline() const override { return due; }
    void on_deadline(DeadlineClock::time_point now) override { fired.push_back(now); }
};

} // namespace

TEST(Deadlines, TheEarliestOfAllAndNothingWhenNoneIsDue) {
    const DeadlineClock::time_point t0 = DeadlineClock::now();
    Deadlines list;
    EXPECT_FALSE(list.next());
    Timer idle;
    Timer late;
    Timer early;
    list.add(idle);
    EXPECT_FALSE(list.next()) << "a source with nothing under way sets no timeout";
    late.due = t0 + 50ms;
    early.due = t0 + 5ms;
    list.add(late);
    list.add(early);
    // Added last but due first, so the order of adding does not matter: 5 ms wins over 50 ms, and
    // the idle source is passed over.
    EXPECT_EQ(list.next(), t0 + 5ms);
    list.remove(early);
    EXPECT_EQ(list.next(), t0 + 50ms);
}

TEST(Deadlines, EverySourceStillOnTheListSeesTheTime) {
    Deadlines list;
    Timer a;
    Timer b;
    list.add(a);
    list.add(b);
    list.remove(b);
    const DeadlineClock::time_point now = DeadlineClock::now();
    list.fire(now);
    EXPECT_EQ(a.fired, std::vector<DeadlineClock::time_point>{now});
    EXPECT_TRUE(b.fired.empty());
}

TEST(Deadlines, AMachineOwnedIsOnTheListUntilItGoes) {
    Deadlines list;
    {
        OnDeadlines<Timer> owned(list, std::make_unique<Timer>());
        owned->due = DeadlineClock::now();
        EXPECT_TRUE(list.next());
        // The machine stays at the same heap address when its owner is moved, so the listed
        // pointer remains good. The emptied owner holds no machine and removes nothing when it
        // ends.
        OnDeadlines<Timer> moved = std::move(owned);
        EXPECT_TRUE(list.next());
    }
    EXPECT_FALSE(list.next());
}
