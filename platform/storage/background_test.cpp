// SPDX-License-Identifier: MIT
#include "platform/storage/background.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Tasks run in order on another thread; under a hold they wait, and the
// hold's end starts them.
TEST(Background, RunsInOrderElsewhereAndWaitsForAHold) {
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    const auto task = [&](int n) {
        return [&, n] {
            const std::lock_guard lock(mutex);
            ran.push_back(n);
            threads.push_back(std::this_thread::get_id());
        };
    };
    {
        const BackgroundHold hold;
        run_in_background(task(1));
        run_in_background(task(2));
        wait_for_background_work();
        const std::lock_guard lock(mutex);
        EXPECT_TRUE(ran.empty());
    }
    run_in_background(task(3));
    wait_for_background_work();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    for (const std::thread::id id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

} // namespace
