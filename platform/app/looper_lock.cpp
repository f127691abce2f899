// SPDX-License-Identifier: MIT
// A looper's recursive lock, which a waiter finds dead once the looper is
// gone.
#include "platform/app/looper_lock.h"

#include "platform/app/looper.h"
#include "platform/app/looper_registry.h"

// Takes and releases a looper's recursive lock. Locking goes through the registry, so the looper's
// address is only a key until it is found alive. The owner thread and a depth count then decide
// who may enter, and each successful Lock() needs its own Unlock().
bool BLooper::Lock() {
    return lock_looper(this);
}

bool lock_looper(BLooper* looper) {
    std::shared_ptr<LooperLock> lock;
    {
        Registry& reg = registry();
        std::lock_guard guard(reg.mutex);
        const auto found = reg.loopers.find(looper);
        if (found == reg.loopers.end())
            return false;
        // The shared copy keeps the lock alive after the registry mutex is released. Waiting below
        // with that mutex held would block retire(), which needs it to report the looper's death.
        lock = found->second.lock;
    }
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock guard(lock->mutex);
    if (lock->count > 0 && lock->owner == me) {
        ++lock->count;
        return true;
    }
    lock->changed.wait(guard, [&] { return lock->dead || lock->count == 0; });
    if (lock->dead)
        return false;
    lock->owner = me;
    lock->count = 1;
    return true;
}

void BLooper::Unlock() {
    bool released = false;
    {
        std::lock_guard guard(lock_->mutex);
        if (lock_->count == 0 || lock_->owner != std::this_thread::get_id())
            return;
        if (--lock_->count == 0) {
            lock_->owner = {};
            released = true;
        }
    }
    if (released)
        lock_->changed.notify_all();
}

bool BLooper::IsLocked() const {
    std::lock_guard guard(lock_->mutex);
    return lock_->count > 0 && lock_->owner == std::this_thread::get_id();
}
