// SPDX-License-Identifier: MIT
#include "platform/support/fd.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

struct Pipe {
    UniqueFd read_end, write_end;
    Pipe() {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        read_end.reset(fds[0]);
        write_end.reset(fds[1]);
    }
};

std::string pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 23);
    return text;
}

TEST(UniqueFd, ClosesOnResetAndDestructionAndMovesOwnership) {
    Pipe p;
    const int fd = p.read_end.get();
    UniqueFd moved(std::move(p.read_end));
    EXPECT_FALSE(p.read_end);
    EXPECT_EQ(moved.get(), fd);
    EXPECT_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
    moved = UniqueFd();
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    { const UniqueFd held(p.write_end.release()); }
    EXPECT_FALSE(p.write_end);
}

TEST(ReadAndWrite, WholeTextsAcrossChunksLimitsAndTheEnd) {
    const std::string text = pattern(10000); // more than one read's buffer
    {
        Pipe p;
        ASSERT_EQ(write_all(p.write_end.get(), text.data(), text.size()), 0);
        p.write_end.reset();
        std::string got = "x";
        EXPECT_TRUE(read_all(p.read_end.get(), &got));
        EXPECT_EQ(got, "x" + text);
    }
    {
        Pipe p;
        ASSERT_EQ(write_all(p.write_end.get(), text.data(), text.size()), 0);
        std::string got;
        // Stops at the limit with the writer still open: no read waits for more.
        EXPECT_TRUE(read_all(p.read_end.get(), &got, 4099));
        EXPECT_EQ(got, text.substr(0, 4099));
        char buffer[7000];
        EXPECT_EQ(read_full(p.read_end.get(), buffer, 5000), 5000u);
        EXPECT_EQ(std::string(buffer, 5000), text.substr(4099, 5000));
        p.write_end.reset();
        EXPECT_EQ(read_full(p.read_end.get(), buffer, sizeof buffer), text.size() - 9099);
        EXPECT_EQ(read_some(p.read_end.get(), buffer, sizeof buffer), 0);
    }
}

TEST(ReadAndWrite, FailuresAreReported) {
    Pipe p;
    std::string got = "kept";
    EXPECT_FALSE(read_all(p.write_end.get(), &got));
    EXPECT_EQ(got, "kept");
    EXPECT_EQ(write_all(p.read_end.get(), "x", 1), EBADF);
    EXPECT_EQ(write_all(-1, "x", 1), EBADF);

    // A peer gone away is an error, not a SIGPIPE that ends the test.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const UniqueFd ours(pair[0]);
    close(pair[1]);
    EXPECT_EQ(send_all(ours.get(), "x", 1), EPIPE);
}

void ignore_signal(int) {}

// Sends a signal whose handler asks for no restarting to `thread` for a
// while, so that what it blocks in is interrupted.
void interrupt(std::thread& thread) {
    for (int i = 0; i < 20; ++i) {
        pthread_kill(thread.native_handle(), SIGUSR1);
        usleep(1000);
    }
}

// Blocked on an empty pipe and on a full one, a read and a write are
// interrupted; both carry on.
TEST(ReadAndWrite, CarryOnThroughSignals) {
    struct sigaction action {};
    action.sa_handler = ignore_signal;
    struct sigaction old {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
    {
        Pipe p;
        std::string got;
        bool read_ok = false;
        std::thread reader([&] { read_ok = read_all(p.read_end.get(), &got); });
        interrupt(reader);
        ASSERT_EQ(write_all(p.write_end.get(), "tail", 4), 0);
        p.write_end.reset();
        reader.join();
        EXPECT_TRUE(read_ok);
        EXPECT_EQ(got, "tail");
    }
    {
        Pipe p;
        const int fd = p.write_end.get();
        const int flags = fcntl(fd, F_GETFL);
        ASSERT_EQ(fcntl(fd, F_SETFL, flags | O_NONBLOCK), 0);
        std::string expected;
        while (write(fd, "f", 1) == 1)
            expected += 'f';
        ASSERT_EQ(fcntl(fd, F_SETFL, flags), 0);
        // Signals keep coming while the reader drains it, so that some
        // writes are cut short part of the way.
        const std::string text = pattern(4 * 1024 * 1024);
        expected += text;
        int written = -1;
        std::atomic<bool> writing{true};
        std::thread writer([&] {
            written = write_all(fd, text.data(), text.size());
            writing = false;
            p.write_end.reset();
        });
        interrupt(writer);
        std::thread interrupter([&] {
            while (writing) {
                pthread_kill(writer.native_handle(), SIGUSR1);
                usleep(50);
            }
        });
        std::string got;
        EXPECT_TRUE(read_all(p.read_end.get(), &got));
        interrupter.join();
        writer.join();
        EXPECT_EQ(written, 0);
        EXPECT_EQ(got, expected);
    }
    sigaction(SIGUSR1, &old, nullptr);
}

} // namespace
