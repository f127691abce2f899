// SPDX-License-Identifier: MIT
// Showing a folder against a file manager on a private session bus that
// answers late or never: one call at a time, one fallback to xdg-open, one
// helper thread, and an end that does not wait for the file manager.
#include "platform/storage/file_manager.h"
#include "platform/support/scoped_env.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <atomic>
#include <chrono>
#include <dbus/dbus.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Checks every 10 ms, for about 10 s at most. The predicate runs once more after the loop, even
// when it has already held, so it must be repeatable and stay true once true.
template <typename Predicate> bool eventually(Predicate done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

// Linux lists one directory entry per thread of the process here, so threads started by libraries
// count too.
std::size_t thread_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A dbus-daemon of the test's own, on a socket in dir.
class PrivateBus {
public:
    explicit PrivateBus(const fs::path& dir) : socket_(dir / "bus") {
        const fs::path config = dir / "bus.config";
        // The bus refuses names that no rule allows, so without the own rule the file manager
        // could not claim its name.
        write_file(config, "<busconfig><type>session</type><listen>unix:path=" + socket_.string() +
                               "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                               "</busconfig>\n");
        std::string program = "dbus-daemon";
        // Without forking, the spawned child is the daemon itself, so pid_ is the process to
        // signal and reap.
        std::string nofork = "--nofork";
        std::string config_option = "--config-file=" + config.string();
        char* argv[] = {program.data(), nofork.data(), config_option.data(), nullptr};
        // A successful spawn only means that the process exists; the socket appears later, and
        // nobody can connect before it does. On failure pid_ goes back to 0, which marks that
        // there is no daemon.
        if (posix_spawnp(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            pid_ = 0;
        else
            eventually([&] { return fs::exists(socket_); });
    }
    ~PrivateBus() {
        // The check matters because kill with pid 0 would signal the test's own process group.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0 && fs::exists(socket_); }
    std::string address() const { return "unix:path=" + socket_.string(); }

private:
    fs::path socket_;
    pid_t pid_ = 0;
};

// Owns org.freedesktop.FileManager1 and keeps every call it gets; answers
// each after answer_after, or never.
class SlowFileManager {
public:
    SlowFileManager(const std::string& address, std::optional<std::chrono::milliseconds> after)
        : answer_after_(after) {
        // A private connection belongs to this object alone, so it may be closed in the
        // destructor. It also has to be registered by hand before it can request a name.
        bus_ = dbus_connection_open_private(address.c_str(), nullptr);
        if (bus_ == nullptr || !dbus_bus_register(bus_, nullptr) ||
            dbus_bus_request_name(bus_, "org.freedesktop.FileManager1", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                  nullptr) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            return;
        owned_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~SlowFileManager() {
        // The thread is joined before anything is released: after that nobody else touches calls_
        // or bus_, so no lock is needed.
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const Call& call : calls_)
            dbus_message_unref(call.message);
        if (bus_ != nullptr) {
            dbus_connection_close(bus_);
            dbus_connection_unref(bus_);
        }
    }
    bool owned() const { return owned_; }
    int calls() {
        const std::lock_guard guard(mutex_);
        return static_cast<int>(calls_.size());
    }
    int answered() {
        const std::lock_guard guard(mutex_);
        return answered_;
    }

private:
    struct Call {
        // A reference taken over from the queue and held until the destructor, since a later reply
        // is built from this message.
        DBusMessage* message;
        std::chrono::steady_clock::time_point when;
        bool answered = false;
    };
    void serve() {
        // Waits up to 20 ms for traffic, which bounds both how late stopping_ is noticed and how
        // far an answer can slip past its time. It also writes out replies queued by the previous
        // round. The mutex is not held here, so the counters stay readable meanwhile.
        while (!stopping_ && dbus_connection_read_write(bus_, 20)) {
            const std::lock_guard guard(mutex_);
            while (DBusMessage* message = dbus_connection_pop_message(bus_)) {
                if (dbus_message_is_method_call(message, "org.freedesktop.FileManager1",
                                                "ShowFolders"))
                    calls_.push_back({message, std::chrono::steady_clock::now()});
                else
                    dbus_message_unref(message);
            }
            for (Call& call : calls_) {
                // With 0ms a call is answered in the same round that received it; with no value it
                // stays open for good.
                if (!answer_after_ || call.answered ||
                    std::chrono::steady_clock::now() < call.when + *answer_after_)
                    continue;
                DBusMessage* reply = dbus_message_new_method_return(call.message);
                dbus_connection_send(bus_, reply, nullptr);
                dbus_message_unref(reply);
                call.answered = true;
                ++answered_;
            }
        }
    }

    std::optional<std::chrono::milliseconds> answer_after_;
    DBusConnection* bus_ = nullptr;
    bool owned_ = false;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Call> calls_;
    int answered_ = 0;
    std::thread thread_;
};

// A session whose bus is the test's own and whose xdg-open notes each run.
struct Session {
    // The members are set up in declaration order, and that order matters. The comma expression
    // creates the directory before the daemon needs it for its socket, and PATH is narrowed last,
    // because dbus-daemon itself is looked up on it.
    Session()
        : bin(fs::path(dir.path()) / "bin"), seen(dir / "seen"), bus_dir(dir / "run"),
          bus((fs::create_directories(bus_dir), bus_dir)),
          address("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str()),
          runtime("XDG_RUNTIME_DIR", bus_dir.c_str()), path("PATH", bin.c_str()) {
        fs::create_directories(bin);
        write_file(bin / "xdg-open", "#!/bin/sh\necho started >> '" + seen + "'\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    // Each run appends one line, so newlines count runs; no file yet means no run.
    int xdg_open_runs() const {
        const std::string text = fs::exists(seen) ? read_file(seen) : "";
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    ScratchDir dir;
    const fs::path bin;
    const std::string seen;
    const fs::path bus_dir;
    PrivateBus bus;
    const ScopedEnv address;
    const ScopedEnv runtime;
    const ScopedEnv path;
};

struct Outcomes {
    std::mutex mutex;
    std::vector<FileManagerOutcome> got;
    // The callback keeps a pointer to this object, so Outcomes must be declared before the
    // requests that use it and outlive them.
    std::function<void(FileManagerOutcome)> keep() {
        return [this](FileManagerOutcome outcome) {
            const std::lock_guard guard(mutex);
            got.push_back(std::move(outcome));
        };
    }
    std::size_t count() {
        const std::lock_guard guard(mutex);
        return got.size();
    }
};

// 30 clicks on a file manager that never answers: one call, one xdg-open,
// every click answered by it, one helper thread, and an end that does not
// wait for the answer that never comes.
TEST(ShowInFileManagerOnABus, AFileManagerThatNeverAnswersCostsOneCallAndOneFallback) {
    Session session;
    if (!session.bus.running())
        GTEST_SKIP() << "dbus-daemon is needed";
    SlowFileManager file_manager(session.bus.address(), std::nullopt);
    ASSERT_TRUE(file_manager.owned());
    // Taken after the file manager's own thread has started, so the one extra thread allowed below
    // is the helper.
    const std::size_t threads_before = thread_count();
    Outcomes outcomes;
    {
        // 300 ms leaves time for all 30 clicks to join the first request before it is given up.
        FileManagerRequests requests(300ms);
        const std::string folder = session.dir / "Saved";
        for (int i = 0; i < 30; ++i)
            requests.show(folder, "", outcomes.keep());
        EXPECT_LE(thread_count(), threads_before + 1);
        ASSERT_TRUE(eventually([&] { return outcomes.count() == 30; })) << outcomes.count();
        EXPECT_EQ(file_manager.calls(), 1);
        // Polled because the script writes its line from its own process, possibly after the
        // outcome has arrived.
        EXPECT_TRUE(eventually([&] { return session.xdg_open_runs() == 1; }));
        // Read without the lock: all 30 outcomes are in and no request is pending that could add
        // another.
        for (const FileManagerOutcome& outcome : outcomes.got)
            EXPECT_EQ(outcome.route, FileManagerRoute::xdg_open) << outcome.reason;

        // The next click asks again, and is left hanging while the
        // requests end.
        requests.show(folder, "", outcomes.keep());
        // Waiting for the second call to arrive makes sure the requests end while it is still
        // unanswered.
        ASSERT_TRUE(eventually([&] { return file_manager.calls() == 2; }));
        EXPECT_LE(thread_count(), threads_before + 1);
    }
    EXPECT_EQ(thread_count(), threads_before);
    EXPECT_EQ(outcomes.count(), 30u);
    EXPECT_EQ(session.xdg_open_runs(), 1);
}

// An answer after the fallback opens nothing more and reports nothing more.
TEST(ShowInFileManagerOnABus, ALateAnswerAfterTheFallbackChangesNothing) {
    Session session;
    if (!session.bus.running())
        GTEST_SKIP() << "dbus-daemon is needed";
    SlowFileManager file_manager(session.bus.address(), 600ms);
    ASSERT_TRUE(file_manager.owned());
    Outcomes outcomes;
    FileManagerRequests requests(200ms);
    requests.show(session.dir / "Saved", "", outcomes.keep());
    // The answer leaves at about 600 ms, some 400 ms after the request gave up at 200 ms.
    ASSERT_TRUE(eventually([&] { return file_manager.answered() == 1; }))
        << file_manager.calls() << " " << outcomes.count();
    // Sending only queues the reply, so this gives it time to go out and have an effect, if it had
    // one.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(session.xdg_open_runs(), 1);
    ASSERT_EQ(outcomes.count(), 1u);
    EXPECT_EQ(outcomes.got[0].route, FileManagerRoute::xdg_open);

    // One that answers in time is taken at its word.
    FileManagerRequests patient(2000ms);
    patient.show(session.dir / "Saved", "", outcomes.keep());
    ASSERT_TRUE(eventually([&] { return outcomes.count() == 2; }));
    EXPECT_EQ(outcomes.got[1].route, FileManagerRoute::bus_show_folders);
    EXPECT_EQ(session.xdg_open_runs(), 1);
}

// A file manager that answers at once, click after click: each answer is
// seen as it comes, and each click after it asks again.
TEST(ShowInFileManagerOnABus, AnAnswerAtOnceEndsTheRequestAtOnce) {
    Session session;
    if (!session.bus.running())
        GTEST_SKIP() << "dbus-daemon is needed";
    SlowFileManager file_manager(session.bus.address(), 0ms);
    ASSERT_TRUE(file_manager.owned());
    Outcomes outcomes;
    // Longer than eventually waits: an answer noticed only when the timeout runs out would fail
    // the test.
    FileManagerRequests requests(60000ms);
    for (std::size_t click = 1; click <= 3; ++click) {
        requests.show(session.dir / "Saved", "", outcomes.keep());
        // Waiting out each click keeps the next from joining it, hence three calls in the end.
        ASSERT_TRUE(eventually([&] { return outcomes.count() == click; }));
        EXPECT_EQ(outcomes.got.back().route, FileManagerRoute::bus_show_folders);
    }
    EXPECT_EQ(file_manager.calls(), 3);
    EXPECT_EQ(session.xdg_open_runs(), 0);
}

} // namespace
