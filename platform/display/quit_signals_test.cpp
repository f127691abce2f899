// SPDX-License-Identifier: MIT
#include "platform/display/quit_signals.h"

#include <csignal>
#include <gtest/gtest.h>

// Raises real signals in the test's own process and checks what the handler leaves behind: a woken
// WakeFd, a quit flag that take() reports once, and the default action back in place, which
// destruction restores too.
TEST(QuitSignals, EachWakesTheLoopOnceAndThenEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const WakeFd wake;
        QuitSignals quit;
        quit.catch_into(wake);
        EXPECT_FALSE(quit.take());
        wake.wake(); // a plain wake-up is no quit signal
        EXPECT_FALSE(quit.take());
        EXPECT_TRUE(wake.drain());

        // raise runs the handler in this thread before it returns, so the checks below need no
        // wait.
        std::raise(signal);
        EXPECT_TRUE(wake.drain());
        EXPECT_TRUE(quit.take());
        EXPECT_FALSE(quit.take());
        // The handler reset itself: a second one would end the process.
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

TEST(QuitSignals, GivesTheSignalsBackWhenDestroyed) {
    const WakeFd wake;
    {
        QuitSignals quit;
        quit.catch_into(wake);
    }
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}
