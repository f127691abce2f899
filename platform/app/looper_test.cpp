// SPDX-License-Identifier: MIT
#include "platform/app/looper.h"
#include "platform/app/message.h"
#include "platform/app/message_runner.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32 MSG_HOLD = four_cc("HOLD");        // blocks the loop until released
constexpr uint32 MSG_DELETE = four_cc("DELE");      // deletes the handler
constexpr uint32 MSG_FOR_HANDLER = four_cc("HNDL"); // addressed to the handler

class Handler : public BHandler {
public:
    explicit Handler(BLooper* looper) : BHandler("handler") { set_looper(looper); }
};

// Counts what reaches the handler without ever calling into it: a message
// for a handler that has gone must not be dispatched at all.
class Looper : public BLooper {
public:
    Looper() : BLooper("looper") {}

    void DispatchMessage(BMessage* message, BHandler* target) override {
        if (target != nullptr && target == handler_address) {
            std::lock_guard guard(mutex);
            ++dispatched_to_handler;
            changed.notify_all();
            return;
        }
        BLooper::DispatchMessage(message, target);
    }

    void MessageReceived(BMessage* message) override {
        std::unique_lock guard(mutex);
        if (message->what == MSG_HOLD) {
            held = true;
            changed.notify_all();
            changed.wait(guard, [&] { return released; });
            if (delete_while_held) {
                guard.unlock();
                delete handler;
                handler = nullptr;
            }
        } else if (message->what == MSG_DELETE) {
            guard.unlock();
            delete handler;
            handler = nullptr;
        } else {
            ++others;
            changed.notify_all();
        }
    }

    template <typename P> bool wait_for(P predicate) {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(5), predicate);
    }
    void release() {
        std::lock_guard guard(mutex);
        released = true;
        changed.notify_all();
    }

    Handler* handler = nullptr; // loop thread only, once running
    const BHandler* handler_address = nullptr;
    bool delete_while_held = false;

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    int dispatched_to_handler = 0;
    int others = 0;
};

void end(Looper* looper) {
    looper->Lock();
    looper->Quit();
    join_ended_looper_threads();
}

// Each case deletes the handler on the loop thread, under the looper's lock,
// while a message for it waits: still in the queue, or already taken out
// with the batch the deletion runs in. Either way it is dropped.
TEST(Looper, AHandlerDeletedWhileItsMessageWaitsNeverReceivesIt) {
    for (const bool already_taken : {false, true}) {
        SCOPED_TRACE(already_taken ? "already taken" : "queued");
        auto* looper = new Looper();
        BHandler* const handler = looper->handler = new Handler(looper);
        looper->handler_address = handler;
        looper->delete_while_held = !already_taken;
        looper->Run();

        looper->PostMessage(MSG_HOLD);
        ASSERT_TRUE(looper->wait_for([&] { return looper->held; }));
        // The loop is inside the first batch: what is posted now is taken
        // with the next one.
        if (already_taken)
            looper->PostMessage(MSG_DELETE);
        BMessage for_handler(MSG_FOR_HANDLER);
        looper->PostMessage(&for_handler, handler);
        looper->PostMessage(four_cc("LAST"));
        looper->release();

        ASSERT_TRUE(looper->wait_for([&] { return looper->others == 1; })) << "the loop went on";
        EXPECT_EQ(looper->dispatched_to_handler, 0);
        end(looper);
    }
}

TEST(Looper, AHandlerStillAliveReceivesItsMessages) {
    auto* looper = new Looper();
    looper->handler = new Handler(looper);
    looper->handler_address = looper->handler;
    looper->Run();
    BMessage for_handler(MSG_FOR_HANDLER);
    looper->PostMessage(&for_handler, looper->handler);
    ASSERT_TRUE(looper->wait_for([&] { return looper->dispatched_to_handler == 1; }));
    looper->PostMessage(MSG_DELETE);
    end(looper);
}

} // namespace

namespace {

constexpr uint32 MSG_TICK = four_cc("TICK");

// Counts ticks and when they came.
class Ticks : public BLooper {
public:
    void MessageReceived(BMessage* message) override {
        if (message->what != MSG_TICK)
            return;
        std::lock_guard guard(mutex);
        at.push_back(std::chrono::steady_clock::now());
        changed.notify_all();
    }
    std::size_t count() {
        std::lock_guard guard(mutex);
        return at.size();
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::chrono::steady_clock::time_point> at;
};

TEST(MessageRunner, SendsCountTimesAfterEachIntervalAndStopsWhenDestroyed) {
    auto* ticks = new Ticks;
    ticks->Run();
    const auto start = std::chrono::steady_clock::now();
    {
        BMessageRunner three(BMessenger(ticks), BMessage(MSG_TICK), 30'000, 3);
        ASSERT_EQ(three.InitCheck(), B_OK);
        std::unique_lock guard(ticks->mutex);
        ASSERT_TRUE(ticks->changed.wait_for(guard, std::chrono::seconds(5),
                                            [&] { return ticks->at.size() == 3; }));
        // Each comes an interval after the one before is sent, never sooner.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_GE(ticks->at[i] - start, std::chrono::milliseconds(30 * (i + 1))) << i;
    }
    {
        // Destroyed before it is due: nothing arrives.
        BMessageRunner cancelled(BMessenger(ticks), BMessage(MSG_TICK), 50'000, 1);
    }
    EXPECT_EQ(BMessageRunner(BMessenger(ticks), BMessage(MSG_TICK), 0, 1).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BMessageRunner::StartSending(BMessenger(ticks), BMessage(MSG_TICK), 10'000, 0),
              B_BAD_VALUE);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(ticks->count(), 3u);
    // A looper that has gone is no error: the message is dropped.
    const BMessenger gone(ticks);
    ticks->Quit();
    EXPECT_EQ(BMessageRunner::StartSending(gone, BMessage(MSG_TICK), 1'000, 1), B_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    join_ended_looper_threads();
}

} // namespace
