// SPDX-License-Identifier: MIT
#include "platform/x11/pick/loupe_rest.h"

void LoupeRest::boxed(std::optional<rgb_color> colour, DeadlineClock::time_point now) {
    // A repeated colour returns before since_ is touched, so redraws don't put the deadline off:
    // the same red at 0 ms and at 300 ms is still due at 500 ms.
    if (colour == boxed_)
        return;
    boxed_ = colour;
    since_ = colour ? std::optional(now) : std::nullopt;
}

void LoupeRest::reset() {
    boxed_.reset();
    since_.reset();
    told_.reset();
}

std::optional<DeadlineClock::time_point> LoupeRest::next_deadline() const {
    if (!since_ || boxed_ == told_)
        return std::nullopt;
    return *since_ + rest;
}

void LoupeRest::on_deadline(DeadlineClock::time_point now) {
    const std::optional<DeadlineClock::time_point> due = next_deadline();
    if (!due || now < *due)
        return;
    // Set before the callback runs, so that next_deadline() already has nothing due.
    told_ = boxed_;
    resting_(*boxed_);
}
