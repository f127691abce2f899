// SPDX-License-Identifier: MIT
#include "platform/support/wake_fd.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

namespace {

// Whether the loop would wake: POLLIN within timeout_ms.
bool readable(const WakeFd& wake, int timeout_ms = 0) {
    pollfd fd{wake.fd(), POLLIN, 0};
    // With the default timeout of 0, poll only looks and returns at once. A result of 1 with
    // POLLIN set rules out both a timeout and a bare error on the descriptor.
    return poll(&fd, 1, timeout_ms) == 1 && (fd.revents & POLLIN) != 0;
}

TEST(WakeFd, AWakeBeforeTheWaitIsKeptUntilDrained) {
    const WakeFd wake;
    ASSERT_TRUE(wake.valid());
    EXPECT_FALSE(readable(wake));
    EXPECT_FALSE(wake.drain()); // nothing waiting: returns at once
    wake.wake();
    EXPECT_TRUE(readable(wake));
    EXPECT_TRUE(readable(wake)); // polling does not take it
    EXPECT_TRUE(wake.drain());
    EXPECT_FALSE(readable(wake));
    EXPECT_FALSE(wake.drain());
}

// Each wake adds 1 to the eventfd's counter, so it stands at 100000 here; one read returns the
// whole sum and zeroes it.
TEST(WakeFd, ManyWakesAreOneAndOneDrainClearsThem) {
    const WakeFd wake;
    for (int i = 0; i < 100000; ++i) // none blocks the waker
        wake.wake();
    EXPECT_TRUE(readable(wake));
    EXPECT_TRUE(wake.drain());
    EXPECT_FALSE(readable(wake));
    EXPECT_FALSE(wake.drain());
}

TEST(WakeFd, AWakeFromAnotherThreadEndsAWait) {
    const WakeFd wake;
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        wake.wake();
    });
    const auto start = std::chrono::steady_clock::now();
    // If this thread is slow to get here, the wake is already in the counter and poll returns at
    // once. The 20 second bound below is under this 30 second timeout, so a wait that merely ran
    // out cannot pass.
    const bool woken = readable(wake, 30000);
    const auto waited = std::chrono::steady_clock::now() - start;
    waker.join();
    EXPECT_TRUE(woken);
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_TRUE(wake.drain());
}

TEST(WakeFd, ClosedOnExecAndNonblocking) {
    const WakeFd wake;
    EXPECT_EQ(fcntl(wake.fd(), F_GETFD), FD_CLOEXEC);
    EXPECT_NE(fcntl(wake.fd(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(WakeFd, OwnsItsDescriptor) {
    int fd = -1;
    {
        WakeFd wake;
        fd = wake.fd();
        const WakeFd moved = std::move(wake);
        EXPECT_FALSE(wake.valid());
        EXPECT_EQ(moved.fd(), fd);
        EXPECT_TRUE(fcntl(fd, F_GETFD) >= 0);
    }
    // The block's end destroyed moved, the descriptor's last owner, so the number is no longer
    // open.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

} // namespace
