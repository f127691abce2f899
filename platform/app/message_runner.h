// SPDX-License-Identifier: MIT
#pragma once

// Sends a message to a looper after a delay, once or a number of times. One
// timer thread serves the process; it sleeps until the earliest delivery is
// due (with nothing due it waits without a timeout), so timers cost nothing
// while idle.

#include "platform/app/messenger.h"
#include "platform/support/support.h"

#include <cstdint>

// Microseconds, as the layer counts time.
using bigtime_t = int64_t;

class BMessage;

class BMessageRunner {
public:
    // Sends message to target every interval microseconds, count times (a
    // count of 1: once). The message is copied. Deliveries stop when the
    // runner is destroyed or the target has gone.
    BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval, int32 count = 1);
    ~BMessageRunner();
    BMessageRunner(const BMessageRunner&) = delete;
    BMessageRunner& operator=(const BMessageRunner&) = delete;

    // B_OK while deliveries are scheduled; B_BAD_VALUE for a bad interval
    // or count.
    status_t InitCheck() const { return status_; }

    // Fire and forget: the deliveries run to the end with nobody holding a
    // runner.
    static status_t StartSending(BMessenger target, const BMessage& message, bigtime_t interval,
                                 int32 count = 1);

private:
    uint64 id_ = 0;
    status_t status_ = B_NO_INIT;
};
