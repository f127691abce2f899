// SPDX-License-Identifier: MIT
#pragma once

// Storage work a call starts and does not wait for (refreshing the MIME
// database, sweeping a folder), so that the window that asked for it goes on
// drawing. The tasks run one after the other, in the order given, on a
// thread that exists only while there are tasks; it takes no signals.

#include <functional>

// Queues task. When no thread can be started, it runs before this returns.
void run_in_background(std::function<void()> task);

// Blocks until every task queued so far has ended (none is held back).
void wait_for_background_work();

// While one lives, queued tasks wait: the work a write starts then begins
// only once the write's own file is on disk, and its disk traffic does not
// lengthen the write's fsync.
class BackgroundHold {
public:
    BackgroundHold();
    ~BackgroundHold();
    BackgroundHold(const BackgroundHold&) = delete;
    BackgroundHold& operator=(const BackgroundHold&) = delete;
};
