// SPDX-License-Identifier: MIT
#include "platform/launch/launch_channel.h"
#include "platform/launch/unix_socket.h"
#include "tests/support/scratch_home.h"
#include "tests/support/stdout_capture.h"

#include <barrier>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Kind = LaunchRequest::Kind;
using namespace std::chrono_literals;

// Gathers what the server hands to its callback.
class Inbox {
public:
    // The callback keeps a pointer to this Inbox and runs on the server's thread, so the Inbox
    // must outlive the server. In the tests the server is destroyed first, and its destructor
    // joins that thread.
    LaunchServer::Callback callback() {
        return [this](LaunchRequest r) {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(r));
            changed_.notify_all();
        };
    }
    // Returns a copy taken under the lock, so a test can compare it while the server thread is
    // still adding requests.
    std::vector<LaunchRequest> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Guards against a hang only; the wait normally ends at once.
    bool wait_for(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 60s, [&] { return requests_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<LaunchRequest> requests_;
};

// A raw client that sends exactly what it is given.
UniqueFd connect_raw(const std::string& path) {
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = socket_address(path);
    if (!fd || !set_socket_timeouts(fd.get(), 30s) ||
        connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return UniqueFd();
    return fd;
}

// MSG_NOSIGNAL turns a write to a closed peer into a failed send instead of a SIGPIPE that would
// end the test program. A short send counts as failure, while an empty span sends nothing and
// succeeds.
bool send_all(int fd, std::span<const std::uint8_t> bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// What the server answers: the ack byte, or -1 when it closes (or resets,
// having left bytes unread) without one; -2 if it says nothing at all.
int reply_of(int fd) {
    // An ack byte lies between 0 and 255, so the negative results cannot be mistaken for one.
    std::uint8_t byte = 0;
    const ssize_t n = recv(fd, &byte, 1, 0);
    if (n == 1)
        return byte;
    return n == 0 || errno == ECONNRESET ? -1 : -2;
}

// The request must be one the encoder accepts, since the result is dereferenced unchecked.
std::vector<std::uint8_t> encoded(const LaunchRequest& r) {
    return *encode_launch_message(r);
}

class LaunchServerTest : public testing::Test {
protected:
    // Under /tmp, not TMPDIR: the socket's address must fit, and another
    // user must be able to reach it where a case opens it up (a TMPDIR may
    // be private to us, as pam_tmpdir makes it).
    ScratchDir dir{"/tmp"};
    std::string path = dir / "app.sock";
    Inbox inbox;
};

TEST_F(LaunchServerTest, HandOversArriveInOrderThenSocketGoesWithServer) {
    const std::vector<LaunchRequest> sent = {
        {Kind::open_files, {"/home/u/Red.rgb"}},
        {Kind::raise, {}},
        {Kind::open_files, {"/x/new\nline.rgb", "/y/\x01\xff"}},
    };
    {
        // The inner block ends the server's life before the checks on the path that follow it.
        auto server = LaunchServer::claim(path, inbox.callback());
        ASSERT_TRUE(server);
        for (const auto& r : sent)
            EXPECT_EQ(hand_over(path, r), HandOver::delivered);
        // The callback runs before the ack, so everything is in by now.
        EXPECT_EQ(inbox.requests(), sent);
    }
    struct stat st {};
    EXPECT_NE(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(hand_over(path, sent[0]), HandOver::no_instance);
}

// A start that serves later holds the socket at once: a later start's
// request waits in the backlog, is not lost and not answered before serve().
TEST_F(LaunchServerTest, ServedLaterRequestsWaitForServe) {
    auto server = LaunchServer::claim(path, inbox.callback(), {.serve_later = true});
    ASSERT_TRUE(server);
    EXPECT_FALSE(LaunchServer::claim(path, inbox.callback()));
    HandOver result = HandOver::failed;
    std::thread later([&] { result = hand_over(path, {Kind::open_files, {"/x"}}); });
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(inbox.requests().empty());
    server->serve();
    later.join();
    EXPECT_EQ(result, HandOver::delivered);
    EXPECT_EQ(inbox.requests(), (std::vector<LaunchRequest>{{Kind::open_files, {"/x"}}}));
}

TEST_F(LaunchServerTest, SecondClaimFailsWhileFirstLives) {
    auto first = LaunchServer::claim(path, inbox.callback());
    ASSERT_TRUE(first);
    // This works within one process because the server's locks belong to the open file
    // description. Ordinary per-process locks would let the second claim through. The hand-over
    // after it shows that the failed claim left the first server's socket alone.
    EXPECT_FALSE(LaunchServer::claim(path, inbox.callback()));
    EXPECT_EQ(hand_over(path, {}), HandOver::delivered);
    // Destroying the server closes the lock file and so frees the path for the next claim.
    first.reset();
    auto next = LaunchServer::claim(path, inbox.callback());
    ASSERT_TRUE(next);
    EXPECT_EQ(hand_over(path, {}), HandOver::delivered);
    EXPECT_EQ(inbox.requests().size(), 2u);
}

TEST_F(LaunchServerTest, LeftoversOfACrashedInstanceDoNotStopAClaim) {
    const auto dead_socket = [](const std::string& p) {
        // The descriptor closes on return but nothing unlinks the path, so a socket file stays
        // behind that nobody listens on.
        UniqueFd fd(socket(AF_UNIX, SOCK_STREAM, 0));
        const sockaddr_un address = socket_address(p);
        return fd &&
               bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    // If creat fails, close(-1) fails as well, so one comparison covers both calls.
    const auto plain_file = [](const std::string& p) { return close(creat(p.c_str(), 0600)) == 0; };
    const struct {
        const char* name;
        std::function<bool(const std::string&)> leave;
    } cases[] = {{"bound socket never unlinked", dead_socket}, {"plain file", plain_file}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.leave(path));
        // Neither leftover may be taken for a live instance, or a start would hand its files to
        // nobody.
        EXPECT_EQ(hand_over(path, {}), HandOver::no_instance);
        auto server = LaunchServer::claim(path, inbox.callback());
        ASSERT_TRUE(server);
        EXPECT_EQ(hand_over(path, {}), HandOver::delivered);
        server.reset();
    }
}

TEST_F(LaunchServerTest, SilentOrBrokenClientsDoNotHoldUpOthers) {
    // With ten minutes to read, no idle connection times out during the test, so a pass cannot
    // come from the deadline clearing them away.
    auto server = LaunchServer::claim(path, inbox.callback(), {.read_timeout = 10min});
    ASSERT_TRUE(server);
    const auto good = encoded({Kind::open_files, {"/a.rgb"}});

    UniqueFd silent = connect_raw(path);
    UniqueFd half_header = connect_raw(path);
    UniqueFd half_body = connect_raw(path);
    ASSERT_TRUE(silent && half_header && half_body);
    // Three bytes leave the server inside the header. The next client sends 22 of 23 bytes, so its
    // header is complete and the server waits for one last byte of the body.
    ASSERT_TRUE(send_all(half_header.get(), std::span(good).first(3)));
    ASSERT_TRUE(send_all(half_body.get(), std::span(good).first(good.size() - 1)));

    // Were connections served one after another, this would wait ten minutes
    // behind the silent ones and time out.
    EXPECT_EQ(hand_over(path, {Kind::open_files, {"/b.rgb"}}, 20s), HandOver::delivered);

    // The half-sent message completes late and is still taken.
    ASSERT_TRUE(send_all(half_body.get(), std::span(good).last(1)));
    // The ack is sent after the callback returns, so once it is here the inbox can be read without
    // waiting.
    EXPECT_EQ(reply_of(half_body.get()), launch_ack);
    // Requests are delivered in the order they complete, not the order of connecting, so "/b.rgb"
    // comes first.
    EXPECT_EQ(inbox.requests(), (std::vector<LaunchRequest>{{Kind::open_files, {"/b.rgb"}},
                                                            {Kind::open_files, {"/a.rgb"}}}));
}

// A same-user process holding more idle connections than the server reads
// at once cannot keep a real start from handing over: with a ten-minute read
// deadline the hand-over's own five-second limit would run out first.
TEST_F(LaunchServerTest, HundredsOfIdleConnectionsDoNotDelayAHandOver) {
    auto server = LaunchServer::claim(path, inbox.callback(), {.read_timeout = 10min});
    ASSERT_TRUE(server);
    // The descriptors have to stay open, as a closed client would be dropped by the server and
    // free its place.
    std::vector<UniqueFd> idle;
    // max_pending keeps its default of 32, so 200 connections force out at least 168 before the
    // hand-over is accepted, beginning with the oldest.
    for (int i = 0; i < 200; ++i) {
        idle.push_back(connect_raw(path));
        ASSERT_TRUE(idle.back()) << i;
    }
    EXPECT_EQ(hand_over(path, {Kind::open_files, {"/c.rgb"}}), HandOver::delivered);
    EXPECT_EQ(inbox.requests(), (std::vector<LaunchRequest>{{Kind::open_files, {"/c.rgb"}}}));
    // The longest-waiting idle ones were let go to make room.
    EXPECT_EQ(reply_of(idle.front().get()), -1);
}

TEST_F(LaunchServerTest, TimedOutAndMalformedConnectionsAreClosedWithoutAck) {
    // The silent and partial cases end only when this deadline passes, so it is kept short.
    auto server = LaunchServer::claim(path, inbox.callback(), {.read_timeout = 200ms});
    ASSERT_TRUE(server);
    auto bad_kind = encoded({Kind::raise, {}});
    // The first byte after the header is the kind. The message stays well framed, so the server
    // reads all of it and it is the parser that refuses it.
    bad_kind[launch_header_size] = 9;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"silent", {}},
        {"partial", std::vector<std::uint8_t>(bad_kind.begin(), bad_kind.begin() + 5)},
        {"wrong magic", {'H', 'T', 'T', 'P', ' ', '/', ' ', 'x', '\n'}},
        {"size over cap", {'S', 'W', 'L', '1', 0xff, 0xff, 0xff, 0x7f}},
        {"bad kind", bad_kind},
    };
    for (const auto& c : cases) {
        UniqueFd fd = connect_raw(path);
        ASSERT_TRUE(fd) << c.name;
        ASSERT_TRUE(send_all(fd.get(), c.bytes)) << c.name;
        EXPECT_EQ(reply_of(fd.get()), -1) << c.name;
    }
    EXPECT_TRUE(inbox.requests().empty());
    // After all the bad clients the server must still take a proper request.
    EXPECT_EQ(hand_over(path, {}), HandOver::delivered);
}

TEST_F(LaunchServerTest, ManyHandOversFromSeveralThreadsAllArrive) {
    auto server = LaunchServer::claim(path, inbox.callback());
    ASSERT_TRUE(server);
    constexpr int threads = 4;
    constexpr int per_thread = 500;
    std::vector<std::thread> senders;
    // Each thread writes only its own element and the vector is read after the joins, so no lock
    // is needed.
    std::vector<int> failures(threads, 0);
    for (int t = 0; t < threads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < per_thread; ++i) {
                // The path records sender and sequence number, as in "/t2/17", which is what the
                // checks below take apart.
                const std::string p = "/t" + std::to_string(t) + "/" + std::to_string(i);
                if (hand_over(path, {Kind::open_files, {p}}) != HandOver::delivered)
                    ++failures[t];
            }
        });
    for (auto& s : senders)
        s.join();
    EXPECT_EQ(failures, std::vector<int>(threads, 0));

    // Each thread's requests arrive complete and in the order it sent them.
    std::vector<int> next(threads, 0);
    const auto got = inbox.requests();
    ASSERT_EQ(got.size(), std::size_t{threads * per_thread});
    // next[t] is the number expected from thread t. After "/t2/16" the next path from thread 2
    // must be "/t2/17", so a lost, repeated or reordered request shows up. The sender is read from
    // the single character p[2], so this holds for at most ten threads.
    for (const auto& r : got) {
        ASSERT_EQ(r.paths.size(), 1u);
        const std::string& p = r.paths[0];
        const int t = p[2] - '0';
        ASSERT_TRUE(t >= 0 && t < threads) << p;
        EXPECT_EQ(p, "/t" + std::to_string(t) + "/" + std::to_string(next[t]++));
    }
}

TEST_F(LaunchServerTest, SimultaneousStartsEndWithOneListener) {
    constexpr int starts = 4;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        if (round % 2 == 1) { // a crashed instance's socket file is in the way
            ASSERT_EQ(close(creat(path.c_str(), 0600)), 0);
        }
        // Declared before outcomes so that it is destroyed after it: the winning server lives in
        // outcomes and may call into this inbox until its thread is joined.
        Inbox round_inbox;
        std::vector<LaunchOutcome> outcomes(starts);
        // All the threads wait here until the last is ready, so that their claims really overlap.
        std::barrier go(starts);
        std::vector<std::thread> threads;
        for (int i = 0; i < starts; ++i)
            threads.emplace_back([&, i] {
                go.arrive_and_wait();
                outcomes[i] = claim_or_hand_over(path, {}, round_inbox.callback());
            });
        // outcomes may be read only after the joins. The winner's server stays alive in it until
        // the round ends, then removes its socket, so the next round starts with a free path.
        for (auto& t : threads)
            t.join();
        int servers = 0, handed = 0;
        for (const auto& o : outcomes) {
            servers += o.server != nullptr;
            handed += o.handed_over;
        }
        EXPECT_EQ(servers, 1);
        EXPECT_EQ(handed, starts - 1);
        // The winner does not send its own request to its callback, so with four starts three
        // requests arrive.
        EXPECT_EQ(round_inbox.requests().size(), std::size_t{starts - 1});
    }
}

TEST_F(LaunchServerTest, AnotherUsersConnectionIsRefusedUnread) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another uid";
    auto server = LaunchServer::claim(path, inbox.callback());
    ASSERT_TRUE(server);
    // Directory and socket are opened to everyone so that file permissions do not stop the child
    // first. What is tested is the check of the peer's uid.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    const auto message = encoded({Kind::open_files, {"/etc/shadow"}});

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path, so no destructor runs. Its copy of the server
    // has no thread behind it, since fork copies only the calling one, and destroying it could
    // also unlink the parent's socket. Each exit code names the step that failed.
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        // Our own client will not talk to another user's listener either.
        if (hand_over(path, {Kind::open_files, {"/x"}}) != HandOver::failed)
            _exit(11);
        UniqueFd fd = connect_raw(path);
        if (!fd)
            _exit(12);
        (void)send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL);
        // Only an ack is a failure here. The send before it is unchecked because the server may
        // already have closed the connection.
        _exit(reply_of(fd.get()) == launch_ack ? 13 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(inbox.requests().empty());
    EXPECT_EQ(hand_over(path, {}), HandOver::delivered);
}

// A hung instance (here: stopped while it holds the socket) does not swallow
// a later start: the hand-over gives up, says so, and the start runs alone.
TEST_F(LaunchServerTest, HungInstanceIsReportedAndDoesNotSwallowAStart) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The claim is made after the fork because the server's thread would not be carried over into
    // a child.
    if (child == 0) {
        auto server = LaunchServer::claim(path, [](LaunchRequest) {});
        const char byte = server ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        // SIGSTOP halts every thread of the child but closes nothing, so its lock and listening
        // socket remain in place.
        raise(SIGSTOP);
        _exit(0);
    }
    // With the parent's write end closed, a child that dies before writing gives end of file on
    // the read instead of blocking it forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 1);
    // Only once the whole child is stopped does its server answer nothing.
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped child as well as for one that has ended.
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));

    StdoutCapture capture;
    // The kernel still queues connections for a stopped listener, so connecting can succeed
    // although no ack will follow. Claiming fails too, as the child holds the life lock.
    const LaunchOutcome outcome = claim_or_hand_over(path, {Kind::open_files, {"/x"}}, {});
    const std::string printed = capture.finish();
    // SIGKILL also ends a stopped process. This comes before the checks, so the child is reaped
    // whatever they find.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(outcome.handed_over);
    EXPECT_FALSE(outcome.server);
    EXPECT_EQ(printed, "Single launch off: the running instance did not answer at " + path + "\n");
}

} // namespace
