// SPDX-License-Identifier: MIT
// Single launch under load: thousands of files handed over by later starts
// while the window is being clicked, and hand-overs from another user.

#include "platform/headless/headless_display.h"
#include "platform/launch/hand_over.h"
#include "platform/launch/launch_socket_path.h"
#include "resources/identity.h"
#include "store/colour_file.h"
#include "tests/support/app_runner.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The running instance's socket, as a later start on this display finds it.
std::string instance_socket() {
    return launch_socket_path(std::string(app_signature) + "@" + display_session_name());
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

#if defined(__SANITIZE_THREAD__)
constexpr int hand_overs_per_start = 250; // the thread sanitizer is slow; fewer will do
#else
constexpr int hand_overs_per_start = 1000;
#endif
constexpr int starts = 4;

// A later start brings the window forward, with files or without: the user
// asked for it and may not see it behind other windows otherwise.
TEST(HandOver, EveryLaterStartBringsTheWindowForward) {
    ScratchHome home;
    save_colour_file({10, 20, 30, 255}, false, false, true, false, home.app_dir().string() + "/");
    const std::string file = (home.app_dir() / "0A141E.rgb").string();
    AppRunner run;
    const std::string socket = instance_socket();
    const LaunchRequest requests[] = {
        {LaunchRequest::Kind::raise, {}},
        {LaunchRequest::Kind::open_files, {file}},
    };
    for (const LaunchRequest& request : requests) {
        const int32 before = headless_display().raise_count();
        ASSERT_EQ(hand_over(socket, request), HandOver::delivered);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (headless_display().raise_count() == before &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(headless_display().raise_count(), before + 1) << request.paths.size();
    }
    rgb_color colour{};
    run.with_window([&](HuemarWindow& w) { colour = w.CurrentColor(); });
    EXPECT_EQ(colour, (rgb_color{10, 20, 30, 255})); // taken before the raise
}

TEST(HandOverLoad, EveryFileHandedOverArrivesOnceWhileTheWindowIsClicked) {
    ScratchHome home;
    save_colour_file({10, 20, 30, 255}, false, false, true, false, home.app_dir().string() + "/");
    const std::string last_file = (home.app_dir() / "0A141E.rgb").string();
    for (int s = 0; s < starts; ++s)
        fs::create_directories(home.root() / ("start" + std::to_string(s)));

    std::map<std::string, HandOver> results;
    std::string console;
    rgb_color final_colour{};
    {
        AppRunner run;
        const std::string socket = instance_socket();
        ASSERT_FALSE(socket.empty());
        ASSERT_TRUE(fs::exists(socket));

        std::atomic<bool> clicking{true};
        std::thread clicker([&] {
            for (int i = 0; clicking; ++i) {
                headless_display().click(BPoint(static_cast<float>(8 + (i % 32) * 6), 40));
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        std::vector<std::vector<std::pair<std::string, HandOver>>> sent(starts);
        std::vector<std::thread> later_starts;
        for (int s = 0; s < starts; ++s) {
            later_starts.emplace_back([&, s] {
                for (int i = 0; i < hand_overs_per_start; ++i) {
                    const std::string path = (home.root() / ("start" + std::to_string(s)) /
                                              ("file" + std::to_string(i) + ".rgb"))
                                                 .string();
                    sent[s].emplace_back(
                        path,
                        hand_over(socket, LaunchRequest{LaunchRequest::Kind::open_files, {path}}));
                }
            });
        }
        for (auto& t : later_starts)
            t.join();
        clicking = false;
        clicker.join();
        // Clicks still queued would otherwise land after the last file and
        // take its colour away again.
        ASSERT_TRUE(headless_display().settle(std::chrono::seconds(120)));
        // The last one brings a colour, so its arrival can be seen.
        ASSERT_EQ(hand_over(socket, {LaunchRequest::Kind::open_files, {last_file}}),
                  HandOver::delivered);
        // Thousands of hand-overs are still queued ahead of it: on a busy
        // machine that takes seconds.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (final_colour != rgb_color{10, 20, 30, 255} &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            run.with_window([&](HuemarWindow& w) { final_colour = w.CurrentColor(); });
        }
        EXPECT_TRUE(headless_display().settle());
        console = run.close();
        for (const auto& per_start : sent)
            for (const auto& [path, result] : per_start)
                results[path] = result;
    }
    EXPECT_EQ(final_colour, (rgb_color{10, 20, 30, 255}));
    EXPECT_EQ(results.size(), std::size_t{starts * hand_overs_per_start});
    std::size_t lost = 0;
    for (const auto& [path, result] : results) {
        EXPECT_EQ(result, HandOver::delivered) << path;
        if (count(console, "RR. . . " + path + "\n") != 1)
            ++lost;
    }
    EXPECT_EQ(lost, 0u);
    EXPECT_EQ(count(console, "### Huemar-App:\n"), results.size() + 1);
}

// Another user may reach the socket (here its directory and the socket are
// opened up on purpose) but must not be able to hand anything over.
TEST(HandOverLoad, ASecondUserCannotHandOver) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    // Under /tmp, not TMPDIR, which may be private to us (pam_tmpdir): the
    // other user must be able to reach the socket once it is opened up.
    ScratchHome home{"/tmp"};
    const std::string path = (home.root() / "from_other_user.rgb").string();
    std::string console;
    int private_status = -1, open_status = -1;
    {
        AppRunner run;
        const std::string socket_path = instance_socket();
        ASSERT_FALSE(socket_path.empty());
        auto other_user_hands_over = [&] {
            const pid_t child = fork();
            if (child == 0) {
                if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
                    _exit(3);
                // Raw bytes, not hand_over(): it would itself refuse to talk
                // to another user's instance, and the instance's own check
                // is what is tested here.
                const auto message =
                    encode_launch_message({LaunchRequest::Kind::open_files, {path}});
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
                if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                    _exit(errno == EACCES ? 4 : 2);
                timeval two_seconds{2, 0};
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &two_seconds, sizeof two_seconds);
                (void)send(fd, message->data(), message->size(), MSG_NOSIGNAL);
                std::uint8_t reply = 0;
                _exit(recv(fd, &reply, 1, 0) == 1 && reply == launch_ack ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        private_status = other_user_hands_over();
        fs::permissions(home.root(), fs::perms::all);
        fs::permissions((home.root() / "runtime"), fs::perms::all);
        fs::permissions(socket_path, fs::perms::all);
        for (auto dir = fs::path(socket_path).parent_path(); dir != (home.root() / "runtime");
             dir = dir.parent_path())
            fs::permissions(dir, fs::perms::all);
        open_status = other_user_hands_over();
        // The instance still serves its own user afterwards.
        EXPECT_EQ(hand_over(socket_path, {LaunchRequest::Kind::raise, {}}), HandOver::delivered);
        console = run.close();
    }
    // 0 delivered, 1 refused by the instance, 2 no connection, 3 setup, 4 no access.
    EXPECT_EQ(private_status, 4) << "the private directory keeps others out";
    EXPECT_EQ(open_status, 1) << "the instance refuses another user's connection";
    EXPECT_EQ(console.find(path), std::string::npos) << console;
}

} // namespace
