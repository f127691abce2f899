// SPDX-License-Identifier: MIT
#pragma once

// The display thread's second wake-up source beside the X connection: a
// pipe that other threads and the SIGINT/SIGTERM handler write one byte to.
// The handler only writes, so nothing unsafe runs in it whichever thread the
// signal hits. A second signal of the same kind takes its default action
// (the handler resets itself), so a process that fails to close can still be
// ended.

class WakePipe {
public:
    WakePipe();
    // Restores the signals' default actions if this pipe took them.
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    bool valid() const { return read_fd_ >= 0; }
    int read_fd() const { return read_fd_; }

    // Any thread; never blocks (a full pipe already holds a wake-up).
    void wake();
    // From now on SIGINT and SIGTERM write to this pipe. One pipe per process.
    void catch_quit_signals();

    struct Drained {
        bool woken = false;
        bool quit_signal = false;
    };
    // Empties the pipe; what was in it.
    Drained drain();

private:
    int read_fd_ = -1;
    int write_fd_ = -1;
    bool catching_ = false;
};
