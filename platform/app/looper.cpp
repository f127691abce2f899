// SPDX-License-Identifier: MIT
#include "platform/app/looper.h"

#include "platform/app/looper_lock.h"
#include "platform/app/looper_registry.h"
#include "platform/app/message.h"
#include "platform/app/message_queue.h"
#include "platform/support/program_name.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unordered_set>
#include <vector>

// Runs a message loop on its own thread and carries a looper from registration to self-deletion.
// Construction enters it in the shared registry, Run() starts the thread, and run_loop() takes
// queued messages in batches and dispatches them one by one under the looper's lock. Quit() called
// from another thread becomes a queued message. By default the loop finishes in loop_ended(),
// where deletion retires the looper and wakes the threads waiting for its lock.
BLooper::BLooper(const char* name)
    : BHandler(name), queue_(std::make_shared<MessageQueue>()),
      lock_(std::make_shared<LooperLock>()) {
    set_looper(this);
    Registry& reg = registry();
    std::lock_guard guard(reg.mutex);
    reg.loopers[this] = {lock_, queue_};
}

BLooper::~BLooper() {
    retire();
}

// Leaving the registry first stops new Lock() calls from finding the looper; setting dead then
// fails those already waiting. Calling it again from the destructor changes nothing.
void BLooper::retire() {
    {
        Registry& reg = registry();
        std::lock_guard guard(reg.mutex);
        reg.loopers.erase(this);
    }
    {
        std::lock_guard guard(lock_->mutex);
        lock_->dead = true;
    }
    lock_->changed.notify_all();
}

thread_id BLooper::Run() {
    if (started_)
        return thread_;
    Registry& reg = registry();
    // take_ended_threads() locks the registry mutex itself, so this has to come before the guard
    // below.
    std::vector<std::thread> done = take_ended_threads(reg);
    join_all(done);
    // Held until Run() returns: the new thread needs this mutex for its first Lock(), so it cannot
    // dispatch, or delete the looper, before its std::thread is stored.
    std::lock_guard guard(reg.mutex);
    const thread_id id = reg.next_thread_id;
    started_ = true;
    thread_ = id;
    try {
        std::thread thread([this, id] {
            loop_thread_ = std::this_thread::get_id();
            run_loop(); // the looper is gone after this
            Registry& registry_ = registry();
            std::lock_guard ending(registry_.mutex);
            registry_.ended.push_back(id);
        });
        reg.threads.emplace(id, std::move(thread));
    } catch (const std::system_error& error) {
        // Out of threads or of address space: this looper does not run, the
        // rest of the program goes on.
        started_ = false;
        thread_ = -1;
        std::printf("%s: cannot start a thread for '%s': %s\n", program_name(), Name(),
                    std::strerror(error.code().value()));
        return B_NO_MEMORY;
    }
    ++reg.next_thread_id;
    return id;
}

status_t BLooper::PostMessage(uint32 what) {
    BMessage message(what);
    return PostMessage(&message);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* target) {
    if (message == nullptr)
        return B_BAD_VALUE;
    queue_->push(*message, target == this ? nullptr : target);
    return B_OK;
}

bool BLooper::on_own_thread() const {
    return loop_thread_.load() == std::this_thread::get_id();
}

void BLooper::Quit() {
    if (on_own_thread()) {
        quitting_ = true;
        return;
    }
    if (!started_) {
        delete this;
        return;
    }
    // Keep what we need: the looper may be gone as soon as its lock is free.
    const std::shared_ptr<LooperLock> lock = lock_;
    const std::shared_ptr<MessageQueue> queue = queue_;
    {
        // The loop needs the lock to dispatch the quit message, so the caller's hold is dropped
        // whatever its depth: a count of 2 goes straight to 0. Otherwise the wait below would
        // never end.
        std::lock_guard guard(lock->mutex);
        if (lock->count > 0 && lock->owner == std::this_thread::get_id()) {
            lock->count = 0;
            lock->owner = {};
        }
    }
    lock->changed.notify_all();
    queue->push(BMessage(LOOPER_QUIT), nullptr);
    std::unique_lock guard(lock->mutex);
    lock->changed.wait(guard, [&] { return lock->dead; });
}

bool BLooper::QuitRequested() {
    return true;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* target) {
    switch (message->what) {
    case LOOPER_QUIT:
        Quit();
        return;
    case B_QUIT_REQUESTED:
        // Only a quit request meant for the looper is put to QuitRequested(); one for another
        // handler is delivered as an ordinary message.
        if (target == nullptr || target == this) {
            if (QuitRequested())
                Quit();
            return;
        }
        break;
    default:
        break;
    }
    (target != nullptr ? target : this)->MessageReceived(message);
}

// With 2 messages in the queue and 5 in a batch whose first is being dispatched, batch_waiting_ is
// 4 and the result is 6.
int32 BLooper::queued_count() const {
    // Messages already taken out with the current batch are still waiting.
    return static_cast<int32>(queue_->size() + batch_waiting_);
}

// Pre: the lock is held (handlers die under their looper's lock).
void BLooper::forget_target(const BHandler* handler) {
    queue_->forget(handler);
    forgotten_.insert(handler);
}

void BLooper::run_loop() {
    loop_thread_ = std::this_thread::get_id();
    Lock();
    loop_started();
    Unlock();
    while (!quitting_) {
        std::deque<QueuedMessage> batch = queue_->take_all();
        while (!batch.empty() && !quitting_) {
            QueuedMessage entry = std::move(batch.front());
            batch.pop_front();
            batch_waiting_ = batch.size();
            Lock();
            // A target deleted since the batch was taken must not receive it.
            const bool gone = entry.target_gone ||
                              (entry.target != nullptr && forgotten_.count(entry.target) != 0);
            if (!gone && accepts_message(entry.message)) {
                DispatchMessage(&entry.message, entry.target);
                after_dispatch();
            }
            if (batch.empty())
                forgotten_.clear();
            Unlock();
        }
        batch_waiting_ = 0;
    }
    // The looper may be deleted in here, so no member may be used afterwards.
    loop_ended();
}

void BLooper::loop_ended() {
    // Waits until no other thread holds the lock. It is not unlocked again: waiters wake because
    // the destructor sets dead.
    Lock();
    delete this;
}
