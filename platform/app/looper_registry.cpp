// SPDX-License-Identifier: MIT
// Every looper alive and the threads of those that ran.
#include "platform/app/looper_registry.h"

#include "platform/app/looper.h"
#include "platform/app/message.h"
#include "platform/app/message_queue.h"

// Never destroyed: loopers may still be ending while the process exits.
Registry& registry() {
    static Registry* const instance = new Registry;
    return *instance;
}

// The threads that have finished their loops, taken out of the registry.
std::vector<std::thread> take_ended_threads(Registry& reg) {
    std::vector<std::thread> done;
    std::lock_guard guard(reg.mutex);
    for (const thread_id id : reg.ended) {
        const auto found = reg.threads.find(id);
        if (found == reg.threads.end())
            continue;
        done.push_back(std::move(found->second));
        reg.threads.erase(found);
    }
    reg.ended.clear();
    return done;
}

// A thread listed as ended has nothing left to do but return, so joining
// it does not wait.
void join_all(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();
}

void join_ended_looper_threads() {
    Registry& reg = registry();
    std::vector<std::thread> threads;
    {
        std::lock_guard guard(reg.mutex);
        for (auto& [id, thread] : reg.threads)
            threads.push_back(std::move(thread));
        reg.threads.clear();
        reg.ended.clear();
    }
    join_all(threads);
}

void quit_other_loopers(const BLooper* except) {
    Registry& reg = registry();
    std::lock_guard guard(reg.mutex);
    for (const auto& [looper, live] : reg.loopers)
        if (looper != except)
            live.queue->push(BMessage(LOOPER_QUIT), nullptr);
}

void post_to_other_loopers(const BLooper* except, uint32 what) {
    post_to_other_loopers(except, BMessage(what));
}

void post_to_other_loopers(const BLooper* except, const BMessage& message) {
    Registry& reg = registry();
    std::lock_guard guard(reg.mutex);
    for (const auto& [looper, live] : reg.loopers)
        if (looper != except)
            live.queue->push(message, nullptr);
}
