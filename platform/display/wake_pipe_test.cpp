// SPDX-License-Identifier: MIT
#include "platform/display/wake_pipe.h"

#include <csignal>
#include <gtest/gtest.h>

TEST(WakePipe, WakesAndTurnsAQuitSignalIntoAByte) {
    WakePipe pipe;
    ASSERT_TRUE(pipe.valid());
    EXPECT_FALSE(pipe.drain().woken);
    for (int i = 0; i < 100000; ++i) // a full pipe never blocks the waker
        pipe.wake();
    const WakePipe::Drained woken = pipe.drain();
    EXPECT_TRUE(woken.woken);
    EXPECT_FALSE(woken.quit_signal);

    pipe.catch_quit_signals();
    std::raise(SIGTERM);
    EXPECT_TRUE(pipe.drain().quit_signal);
    // The handler reset itself: a second SIGTERM would end the process.
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}
