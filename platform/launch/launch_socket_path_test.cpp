// SPDX-License-Identifier: MIT
#include "platform/launch/launch_socket_path.h"
#include "tests/support/scratch_home.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* signature = "application/x-vnd.Tarvik-Swatchwell";
// The signature with its slash turned into an underscore, plus ".sock": 40 characters, which the
// length cases below count on.
constexpr const char* socket_name = "application_x-vnd.Tarvik-Swatchwell.sock";
// Under /tmp, as the program's own fallback is, whatever TMPDIR says: a
// socket address has room for 107 bytes, and a long TMPDIR would leave
// none for the names below it.
const char* const short_temp = "/tmp";
const std::string off_line = "Single launch off: no private directory for the launch socket\n";

// Uses lstat, so a symlink reports its own mode and not its target's. A path that cannot be read
// gives 0, which fails a comparison with 0700.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// With `umask_during`, only the call itself runs under that umask: the
// capture's own scratch file must stay readable (0777 would make it mode 000).
std::string path_for(const LaunchDirs& dirs, std::string* printed = nullptr,
                     std::optional<mode_t> umask_during = std::nullopt) {
    testing::internal::CaptureStdout();
    // umask returns the mask it replaces. The 0 is never restored, as the same optional guards the
    // call that puts the mask back.
    const mode_t old_umask = umask_during ? umask(*umask_during) : 0;
    std::string path = launch_socket_path(signature, dirs);
    if (umask_during)
        umask(old_umask);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed)
        *printed = out;
    return path;
}

TEST(LaunchSocketPath, StemIsFileNameSafe) {
    EXPECT_EQ(launch_file_stem(signature), "application_x-vnd.Tarvik-Swatchwell");
    EXPECT_EQ(launch_file_stem("a b/c\nd"), "a_b_c_d");
    // A name of dots alone would step out of the directory, so it gets a leading underscore; an
    // empty signature still yields a usable name.
    EXPECT_EQ(launch_file_stem(".."), "_..");
    EXPECT_EQ(launch_file_stem(""), "_");
}

TEST(LaunchSocketPath, PrefersPrivateRuntimeDir) {
    ScratchDir runtime, temp{short_temp};
    // If the scratch directory were not private, the next check would be testing the fallback
    // instead.
    ASSERT_EQ(mode_of(runtime.path()), 0700u);
    EXPECT_EQ(path_for({runtime.path(), temp.path()}), runtime / socket_name);
}

TEST(LaunchSocketPath, FallsBackToOwnPrivateDirUnderTemp) {
    ScratchDir runtime, temp{short_temp}, target;
    ASSERT_EQ(chmod(runtime.path().c_str(), 0755), 0);
    // The target is itself private, so only being a symlink can rule this candidate out.
    ASSERT_EQ(symlink(target.path().c_str(), (runtime / "link").c_str()), 0);
    const std::string own =
        temp / ("application_x-vnd.Tarvik-Swatchwell-" + std::to_string(geteuid()));

    // Unset, relative, too open, a symlink to a private dir, missing.
    for (const std::string& bad : {std::string(), std::string("run/user"), runtime.path(),
                                   runtime / "link", runtime / "none"}) {
        // The first pass has to create the directory; the later four find it there and must accept
        // it again.
        EXPECT_EQ(path_for({bad, temp.path()}, nullptr, 0077), own + "/" + socket_name) << bad;
        EXPECT_EQ(mode_of(own), 0700u) << bad;
    }
}

// A private runtime directory too deep for a socket address gives way to the
// short fallback; when that is too deep as well, the line names the path
// that does not fit.
TEST(LaunchSocketPath, RuntimeDirTooDeepFallsBackToTemp) {
    ScratchDir runtime, temp{short_temp};
    // 100 characters, a slash and the 40 of the socket name already make 141, over the 107
    // available before the parent path is counted.
    const std::string deep = runtime / std::string(100, 'r');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    const std::string own =
        temp / ("application_x-vnd.Tarvik-Swatchwell-" + std::to_string(geteuid()));
    std::string printed;
    EXPECT_EQ(path_for({deep, temp.path()}, &printed), own + "/" + socket_name);
    // Moving to the fallback is silent; a line is printed only when no path can be used.
    EXPECT_EQ(printed, "");

    const std::string deep_temp = temp / std::string(100, 't');
    ASSERT_EQ(mkdir(deep_temp.c_str(), 0700), 0);
    // Both candidates are too long here, and the line expected names the one under the runtime
    // directory, not the one under temp.
    EXPECT_EQ(path_for({deep, deep_temp}, &printed), "");
    EXPECT_EQ(printed,
              "Single launch off: socket path too long: " + deep + "/" + socket_name + "\n");
}

TEST(LaunchSocketPath, CreatedFallbackIsPrivateWhateverTheUmask) {
    ScratchDir temp{short_temp};
    // Under this umask a plain mkdir would leave mode 000, so 0700 shows that the mode does not
    // depend on the mask.
    const std::string path = path_for({"", temp.path()}, nullptr, 0777);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(mode_of(path.substr(0, path.rfind('/'))), 0700u);
}

TEST(LaunchSocketPath, OffWhenFallbackIsNotSafe) {
    const std::string own_name = "application_x-vnd.Tarvik-Swatchwell-" + std::to_string(geteuid());
    // The empty runtime directory leaves only the fallback to judge, so each case below turns on
    // what already stands at own_name.
    const auto check_off = [&](const ScratchDir& temp, const char* why) {
        std::string printed;
        EXPECT_EQ(path_for({"", temp.path()}, &printed), "") << why;
        EXPECT_EQ(printed, off_line) << why;
    };
    {
        ScratchDir temp{short_temp}, target;
        ASSERT_EQ(symlink(target.path().c_str(), (temp / own_name).c_str()), 0);
        check_off(temp, "symlink");
    }
    {
        ScratchDir temp{short_temp};
        ASSERT_EQ(mkdir((temp / own_name).c_str(), 0777), 0);
        // mkdir's mode is cut by the umask (022 would leave 0755); chmod sets exactly 0777.
        ASSERT_EQ(chmod((temp / own_name).c_str(), 0777), 0);
        check_off(temp, "found with a wide mode");
        // The directory found is refused as it stands, not tightened and then used.
        EXPECT_EQ(mode_of(temp / own_name), 0777u);
    }
    {
        ScratchDir temp{short_temp};
        // If creat fails, close gets -1 and fails too, so one check covers both calls.
        ASSERT_EQ(close(creat((temp / own_name).c_str(), 0600)), 0);
        check_off(temp, "plain file");
    }
    {
        ScratchDir temp{short_temp};
        const std::string deep = temp / std::string(100, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
        std::string printed;
        EXPECT_EQ(path_for({"", deep}, &printed), "") << "too long for a socket address";
        // With no runtime directory given, the line names the fallback path.
        EXPECT_EQ(printed, "Single launch off: socket path too long: " + deep + "/" + own_name +
                               "/" + socket_name + "\n");
    }
    // Giving a directory to another user normally takes root, so other users skip this case. The
    // mode stays 0700, leaving the owner as the only reason to refuse.
    if (geteuid() == 0) {
        ScratchDir temp{short_temp};
        ASSERT_EQ(mkdir((temp / own_name).c_str(), 0700), 0);
        ASSERT_EQ(chown((temp / own_name).c_str(), 65534, 65534), 0);
        check_off(temp, "owned by another user");
    }
}

} // namespace
