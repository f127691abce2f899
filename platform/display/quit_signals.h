// SPDX-License-Identifier: MIT
#pragma once

// SIGINT and SIGTERM as a wake-up of the display thread: the handler only
// notes the signal and wakes the loop's WakeFd, so nothing unsafe runs in it
// whichever thread the signal hits. A second signal of the same kind takes
// its default action (the handler resets itself), so a process that fails
// to close can still be ended.

#include "platform/support/wake_fd.h"

#include <atomic>

class QuitSignals {
public:
    QuitSignals() = default;
    // Restores the signals' default actions if this took them.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // From now on SIGINT and SIGTERM wake `wake`, which must outlive this
    // and stay where it is. One catcher per process.
    void catch_into(const WakeFd& wake);
    // Whether a quit signal came since the last call. Any thread.
    bool take() { return caught_.exchange(false); }

private:
    static void on_signal(int);

    const WakeFd* wake_ = nullptr;
    std::atomic<bool> caught_{false};
};
