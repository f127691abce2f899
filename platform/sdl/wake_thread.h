#pragma once

// A small thread that turns two kinds of outside nudges into calls made off
// the callers' threads:
//  - SIGINT and SIGTERM: the handler only writes a byte to a pipe, so nothing
//    unsafe runs in it whichever thread the signal hits; on_quit_signal runs
//    here. A second signal of the same kind takes its default action (the
//    handler resets itself), so a process that fails to close can still be
//    ended.
//  - wake(): on_wake runs here. The display uses it to push its wake-up
//    event, which writes to the display connection; doing that here keeps a
//    lost connection from stalling a window thread inside a post.

#include <atomic>
#include <functional>
#include <thread>

class WakeThread {
public:
    // One instance per process: it owns the two signals' handlers.
    WakeThread(std::function<void()> on_quit_signal, std::function<void()> on_wake);
    // Restores the default signal actions; stops and joins the thread unless
    // it was abandoned.
    ~WakeThread();
    WakeThread(const WakeThread&) = delete;
    WakeThread& operator=(const WakeThread&) = delete;

    // Never blocks (a full pipe already holds a wake-up).
    void wake();
    // The thread may be stuck for good (in a dead display connection): leave
    // it to the process's exit instead of joining it. Also stops listening to
    // the signals.
    void abandon();

private:
    void watch();

    std::function<void()> on_quit_signal_;
    std::function<void()> on_wake_;
    int read_fd_ = -1;
    int write_fd_ = -1;
    std::atomic<bool> abandoned_{false};
    std::thread thread_;
};
