// SPDX-License-Identifier: MIT
#pragma once

// The loopers alive and their threads, shared by the looper and its lock;
// inside this library only.

#include "platform/app/app_defs.h"

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class BLooper;
class MessageQueue;
struct LooperLock;

struct LiveLooper {
    std::shared_ptr<LooperLock> lock;
    std::shared_ptr<MessageQueue> queue;
};

// Every looper alive, by address: Lock() on a looper that is gone finds
// nothing here and fails.
struct Registry {
    std::mutex mutex;
    std::unordered_map<const BLooper*, LiveLooper> loopers;
    // The threads of loopers that ran; a thread whose loop has ended is
    // listed in ended and joined by the next Run() (or at exit), so that a
    // looper started again and again (every pop-up menu is one) holds no
    // more than one finished thread's stack.
    std::unordered_map<thread_id, std::thread> threads;
    std::vector<thread_id> ended;
    thread_id next_thread_id = 1;
};

// Never destroyed: loopers may still be ending while the process exits.
Registry& registry();

// The threads that have finished their loops, taken out of the registry.
std::vector<std::thread> take_ended_threads(Registry& reg);

// A thread listed as ended has nothing left to do but return, so joining
// it does not wait.
void join_all(std::vector<std::thread>& threads);
