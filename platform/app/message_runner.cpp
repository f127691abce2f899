// SPDX-License-Identifier: MIT
#include "platform/app/message_runner.h"

#include "platform/app/message.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Delivers messages on a schedule from one detached thread shared by the whole process.
// BMessageRunner checks the interval and count, then hands a Timer to the TimerThread singleton,
// which files it twice under one lock: by due time in due_ and by id in timers_. The thread sleeps
// on the earliest due entry, looks its id up in timers_, and files the next delivery or forgets
// the timer before sending. A timer leaves timers_ when its count runs out, its runner is
// destroyed or its target refuses a message.
struct Timer {
    BMessenger target;
    BMessage message;
    Clock::duration interval;
    int32 left = 0;
};

// The one timer thread and its deliveries by due time. Never destroyed: a
// runner may be released while the process exits.
class TimerThread {
public:
    static TimerThread& get() {
        static TimerThread* const instance = new TimerThread;
        return *instance;
    }

    // The first delivery comes one full interval after this call, not at once.
    uint64 add(Timer timer) {
        std::lock_guard guard(mutex_);
        // The thread starts with the first timer, so a process that never adds one has no extra
        // thread.
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        const uint64 id = next_id_++;
        // The interval is read here, before the next line moves the timer away.
        due_.emplace(Clock::now() + timer.interval, id);
        timers_.emplace(id, std::move(timer));
        // The new timer may be due before the one the thread sleeps for, so wake it to look again.
        changed_.notify_one();
        return id;
    }

    void remove(uint64 id) {
        std::lock_guard guard(mutex_);
        timers_.erase(id); // its entry in due_ is skipped when it comes up
    }

private:
    void run() {
        std::unique_lock guard(mutex_);
        for (;;) {
            if (due_.empty()) {
                changed_.wait(guard);
                continue;
            }
            const auto next = due_.begin();
            // Each wake-up, early or spurious, goes round the loop and compares the clock with
            // whatever is first by then.
            if (Clock::now() < next->first) {
                changed_.wait_until(guard, next->first);
                continue;
            }
            const uint64 id = next->second;
            due_.erase(next);
            const auto found = timers_.find(id);
            if (found == timers_.end())
                continue;
            Timer& timer = found->second;
            // Copies, because another thread may remove the timer once the lock is released below.
            const BMessenger target = timer.target;
            const BMessage message = timer.message;
            // With a count of 3, left goes 3, 2, 1, 0: two deliveries are filed again and the
            // third erases the timer.
            if (--timer.left > 0)
                due_.emplace(Clock::now() + timer.interval, id);
            else
                timers_.erase(found);
            // The lock is not held while sending, and remove() takes the same non-recursive mutex,
            // so it must be called unlocked.
            guard.unlock();
            if (target.SendMessage(message) != B_OK)
                remove(id);
            guard.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    // A multimap, since two timers may fall due at the same instant.
    std::multimap<Clock::time_point, uint64> due_;
    std::map<uint64, Timer> timers_;
    bool started_ = false;
    // Ids are not reused, so a stale due_ entry cannot match a later timer; 0 is left for a runner
    // that scheduled nothing.
    uint64 next_id_ = 1;
};

} // namespace

BMessageRunner::BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval,
                               int32 count) {
    if (interval <= 0 || count <= 0) {
        status_ = B_BAD_VALUE;
        return;
    }
    id_ =
        TimerThread::get().add(Timer{target, message, std::chrono::microseconds(interval), count});
    status_ = B_OK;
}

BMessageRunner::~BMessageRunner() {
    // The timer may have finished already; erasing an unknown id does nothing.
    if (id_ != 0)
        TimerThread::get().remove(id_);
}

status_t BMessageRunner::StartSending(BMessenger target, const BMessage& message,
                                      bigtime_t interval, int32 count) {
    if (interval <= 0 || count <= 0)
        return B_BAD_VALUE;
    // The id is dropped, so only the count or a failed send ends these deliveries.
    TimerThread::get().add(Timer{target, message, std::chrono::microseconds(interval), count});
    return B_OK;
}
