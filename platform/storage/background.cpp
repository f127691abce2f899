// SPDX-License-Identifier: MIT
#include "platform/storage/background.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    bool taking = false; // a thread is running the tasks
    int holds = 0;
    bool exit_wait_set = false;
    pid_t owner = 0; // the process whose thread that is
};

// Never destroyed: a task may still be running while the process exits.
Queue& queue() {
    static Queue* const q = new Queue;
    return *q;
}

void take_tasks() {
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    while (!q.tasks.empty() && q.holds == 0) {
        const std::function<void()> task = std::move(q.tasks.front());
        q.tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
    q.taking = false;
    q.idle.notify_all();
}

// A quit right after a save still finishes the refresh or sweep it started,
// unless that hangs. A child forked since has no such thread to wait for.
void wait_at_exit() {
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    if (q.owner == getpid())
        q.idle.wait_for(lock, std::chrono::seconds(2), [&q] { return !q.taking; });
}

// Forked: what the parent had queued is the parent's to run.
void adopt(Queue& q) {
    if (q.owner == getpid())
        return;
    q.tasks.clear();
    q.taking = false;
    q.holds = 0;
    q.owner = getpid();
}

// Whether a thread should start for the tasks; the caller then calls start().
bool claim(Queue& q) {
    if (q.taking || q.holds > 0 || q.tasks.empty())
        return false;
    q.taking = true;
    if (!q.exit_wait_set)
        q.exit_wait_set = std::atexit(wait_at_exit) == 0;
    return true;
}

void start() {
    // Signals stay with the threads that handle them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    bool started = true;
    try {
        std::thread(take_tasks).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!started)
        take_tasks();
}

} // namespace

void run_in_background(std::function<void()> task) {
    Queue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        adopt(q);
        q.tasks.push_back(std::move(task));
        if (!claim(q))
            return;
    }
    start();
}

void wait_for_background_work() {
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    if (q.owner == getpid())
        q.idle.wait(lock, [&q] { return !q.taking; });
}

BackgroundHold::BackgroundHold() {
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    adopt(q);
    ++q.holds;
}

BackgroundHold::~BackgroundHold() {
    Queue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        adopt(q);
        if (q.holds > 0)
            --q.holds;
        if (!claim(q))
            return;
    }
    start();
}
