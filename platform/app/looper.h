// SPDX-License-Identifier: MIT
#pragma once

// A message loop on a thread of its own. Other threads only post to its
// queue (the queue's mutex is held only to append or to take the queue);
// the looper's recursive lock is held while a message is dispatched.

#include "platform/app/app_defs.h"
#include "platform/app/handler.h"

#include <atomic>
#include <memory>
#include <thread>
#include <unordered_set>

class BMessage;
class MessageQueue;
struct LooperLock;

class BLooper : public BHandler {
public:
    explicit BLooper(const char* name = nullptr);
    ~BLooper() override;

    // Starts the loop on a new thread. The looper deletes itself on that
    // thread when the loop ends. When no thread can be made, a line says
    // so and the result is negative: the looper has not started, and
    // Quit() deletes it.
    virtual thread_id Run();

    status_t PostMessage(uint32 what);
    // The message is copied. target nullptr: the looper itself.
    status_t PostMessage(BMessage* message, BHandler* target = nullptr);

    // false once the looper is gone. For a pointer that may outlive its
    // looper, call lock_looper() instead: it never touches a dead object.
    bool Lock();
    void Unlock();
    bool IsLocked() const;

    // On the looper's thread: the loop ends after the current message. From
    // another thread: asks the loop to end and waits until the looper is
    // gone; the caller's lock, if held, is released. A looper that never ran
    // is deleted at once.
    virtual void Quit();
    virtual bool QuitRequested();

    virtual void DispatchMessage(BMessage* message, BHandler* target);

    thread_id Thread() const { return thread_; }

    // The looper's queue, held weakly: for posting from something that may
    // outlive the looper (a pop-up menu of its window). A message pushed
    // there goes to the looper itself.
    std::weak_ptr<MessageQueue> weak_queue() const { return queue_; }

protected:
    // The loop itself; BApplication runs it on the calling thread.
    void run_loop();
    // Called on the loop's thread before the first message, lock held.
    virtual void loop_started() {}
    // Called with the lock held before a message is dispatched; false drops
    // it.
    virtual bool accepts_message(const BMessage&) { return true; }
    // Called after each dispatched message with the lock held.
    virtual void after_dispatch() {}
    // Called when the loop has ended, on the loop's thread, lock not held.
    virtual void loop_ended();
    bool on_own_thread() const;
    bool quitting() const { return quitting_; }
    // Number of messages waiting (for a flush request to go to the back).
    int32 queued_count() const;
    std::shared_ptr<MessageQueue> queue() const { return queue_; }
    // Marks this looper gone for Lock(); used before self-deletion.
    void retire();

private:
    friend class BHandler;
    friend class BMessenger;
    void forget_target(const BHandler* handler);

    std::shared_ptr<MessageQueue> queue_;
    std::shared_ptr<LooperLock> lock_;
    std::atomic<std::thread::id> loop_thread_{};
    std::unordered_set<const BHandler*> forgotten_; // guarded by the lock
    thread_id thread_ = -1;
    std::size_t batch_waiting_ = 0; // loop thread only
    std::atomic<bool> started_ = false;
    bool quitting_ = false;
};

// Locks the looper if it is still alive; false when it has gone (its address
// is looked up among the live loopers before anything is touched). Safe with
// a pointer to a looper that has been deleted, e.g. a window that closed.
bool lock_looper(BLooper* looper);

// Joins the threads of loopers that have ended or are ending; BApplication
// calls it when its loop ends, after asking every window to quit.
void join_ended_looper_threads();
// Asks every other live looper to end its loop, without QuitRequested.
void quit_other_loopers(const BLooper* except);

// Posts a message with the code what to every other live looper.
void post_to_other_loopers(const BLooper* except, uint32 what);
void post_to_other_loopers(const BLooper* except, const BMessage& message);
