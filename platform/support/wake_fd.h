// SPDX-License-Identifier: MIT
#pragma once

// What wakes a poll(2) loop: an eventfd whose counter keeps every wake-up
// until the loop drains it, so one made before the loop waits is not lost
// and any number of them read as one. Closed on exec.

#include "platform/support/fd.h"

class WakeFd {
public:
    WakeFd();

    // False when the descriptor could not be made.
    bool valid() const { return static_cast<bool>(fd_); }
    // Readable (POLLIN) from a wake-up until the next drain().
    int fd() const { return fd_.get(); }

    // Any thread, and async-signal-safe: one write(2), which never blocks.
    void wake() const;
    // Never blocks: whether a wake-up was waiting; none is afterwards.
    bool drain() const;

private:
    UniqueFd fd_;
};
