// SPDX-License-Identifier: MIT
#pragma once

// A looper's queue. The mutex is held only to append, to take the whole
// queue, or to forget a handler that is going away.

#include "platform/app/message.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

class BHandler;

struct QueuedMessage {
    BMessage message;
    BHandler* target = nullptr; // nullptr: the looper itself
    bool target_gone = false;
};

class MessageQueue {
public:
    // Notified under the lock: the message may make its looper end and free
    // this queue as soon as the lock is free, so nothing here may follow it.
    void push(BMessage message, BHandler* target) {
        std::lock_guard guard(mutex_);
        entries_.push_back({std::move(message), target, false});
        ready_.notify_one();
    }

    // Blocks until at least one message is queued, then takes them all.
    std::deque<QueuedMessage> take_all() {
        std::unique_lock guard(mutex_);
        ready_.wait(guard, [&] { return !entries_.empty(); });
        return std::exchange(entries_, {});
    }

    std::size_t size() const {
        std::lock_guard guard(mutex_);
        return entries_.size();
    }

    void forget(const BHandler* handler) {
        std::lock_guard guard(mutex_);
        for (QueuedMessage& entry : entries_)
            if (entry.target == handler)
                entry.target_gone = true;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<QueuedMessage> entries_;
};
