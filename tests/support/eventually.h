// SPDX-License-Identifier: MIT
#pragma once
// Waiting, for up to five seconds, for what another thread will do.

#include <chrono>
#include <thread>

template <typename Predicate> bool eventually(Predicate done) {
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}
