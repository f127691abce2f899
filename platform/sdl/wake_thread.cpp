/*
 * Funnels quit signals and wake requests as single bytes through one pipe to a thread that blocks
 * reading it and runs the matching callback. The byte's value picks the callback and a third value
 * ends the thread, so callbacks run one at a time, in pipe order. The constructor starts the
 * reader before it publishes the write end and installs the handler; the destructor takes these
 * down in reverse. If the pipe can't be created, there is no thread or handler and a wake does
 * nothing.
 */
#include "platform/sdl/wake_thread.h"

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
constexpr char stop_byte = 'x';

extern "C" void on_quit_signal_caught(int) {
    // The handler can interrupt code between a failed call and its look at errno, so write must
    // not leave its own value there.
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

void write_byte(int fd, char byte) {
    // Only an interrupted write is retried: on the non-blocking pipe a full buffer gives EAGAIN,
    // which ends the loop and drops the byte.
    while (write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

WakeThread::WakeThread(std::function<void()> on_quit_signal, std::function<void()> on_wake)
    : on_quit_signal_(std::move(on_quit_signal)), on_wake_(std::move(on_wake)) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    // Wakes are never lost to a full pipe: one byte waiting is enough.
    fcntl(write_fd_, F_SETFL, fcntl(write_fd_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { watch(); });
    signal_pipe.store(write_fd_);
    set_quit_signal_action(on_quit_signal_caught, SA_RESTART | SA_RESETHAND);
}

WakeThread::~WakeThread() {
    if (read_fd_ < 0)
        return;
    if (abandoned_) {
        thread_.detach();
        return;
    }
    set_quit_signal_action(SIG_DFL, 0);
    signal_pipe.store(-1);
    // Blocking for the stop byte: it must arrive even behind a full pipe.
    fcntl(write_fd_, F_SETFL, fcntl(write_fd_, F_GETFL) & ~O_NONBLOCK);
    write_byte(write_fd_, stop_byte);
    thread_.join();
    close(read_fd_);
    close(write_fd_);
}

void WakeThread::wake() {
    if (write_fd_ >= 0)
        write_byte(write_fd_, wake_byte);
}

void WakeThread::abandon() {
    set_quit_signal_action(SIG_DFL, 0);
    signal_pipe.store(-1);
    abandoned_ = true;
}

void WakeThread::watch() {
    for (;;) {
        char byte = 0;
        const ssize_t got = read(read_fd_, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == stop_byte)
            return;
        if (byte == signal_byte)
            on_quit_signal_();
        else if (byte == wake_byte)
            on_wake_();
    }
}
