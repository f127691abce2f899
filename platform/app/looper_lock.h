// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// A looper's lock lives apart from the looper, so that a thread waiting for
// it learns that the looper died instead of touching freed memory.
struct LooperLock {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id owner;
    int count = 0;
    bool dead = false;
};
