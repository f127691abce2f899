// SPDX-License-Identifier: MIT
#include "platform/display/wake_pipe.h"

#include "platform/support/fd.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// All the signal handler can reach.
std::atomic<int> signal_pipe{-1};

constexpr char signal_byte = 's';
constexpr char wake_byte = 'w';

// Runs on whichever thread the signal interrupts, so it keeps to an atomic load and write(), which
// is async-signal-safe.
extern "C" void on_quit_signal_caught(int) {
    // write() may change errno while the interrupted code has yet to read its own.
    const int saved = errno;
    const int fd = signal_pipe.load();
    if (fd >= 0) {
        const char byte = signal_byte;
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = saved;
}

void set_quit_signal_action(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

WakePipe::WakePipe() {
    int fds[2];
    // On failure both descriptors stay -1, so valid() is false and wake() and catch_quit_signals()
    // do nothing.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    read_fd_ = fds[0];
    write_fd_ = fds[1];
}

WakePipe::~WakePipe() {
    if (catching_) {
        // Undone in the reverse order of catch_quit_signals(), and before the descriptors close: a
        // handler left installed could write to a number reused for another file.
        set_quit_signal_action(SIG_DFL, 0);
        signal_pipe.store(-1);
    }
    if (read_fd_ >= 0) {
        close(read_fd_);
        close(write_fd_);
    }
}

void WakePipe::wake() {
    if (write_fd_ < 0)
        return;
    const char byte = wake_byte;
    // A full pipe wakes the loop already.
    (void)write_all(write_fd_, &byte, 1);
}

void WakePipe::catch_quit_signals() {
    if (write_fd_ < 0 || catching_)
        return;
    catching_ = true;
    // Stored before the handler is installed; the other way round, an early signal would find -1
    // and be lost.
    signal_pipe.store(write_fd_);
    set_quit_signal_action(on_quit_signal_caught, SA_RESTART | SA_RESETHAND);
}

WakePipe::Drained WakePipe::drain() {
    Drained drained;
    char bytes[64];
    // Many wake-ups fold into one flag: 100 waiting bytes take reads of 64 and 36, then the empty
    // non-blocking pipe ends the loop.
    for (;;) {
        const ssize_t got = read_some(read_fd_, bytes, sizeof bytes);
        if (got <= 0)
            return drained;
        for (ssize_t i = 0; i < got; ++i) {
            if (bytes[i] == signal_byte)
                drained.quit_signal = true;
            else
                drained.woken = true;
        }
    }
}
