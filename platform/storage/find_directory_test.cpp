// SPDX-License-Identifier: MIT
#include "platform/storage/find_directory.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {

// Pins down how the settings directory follows from the environment, when it is created and how
// failure shows. Each test sets up a ScratchHome first and then overrides single variables with
// ScopedEnv, so the innermost setting is the one the call sees.
TEST(FindDirectory, SettingsDirectoryFollowsTheEnvironment) {
    ScratchHome home;
    // The last two cases fall back to the password database, so their expected value depends on
    // the account running the test.
    const std::string passwd_home = getpwuid(getuid())->pw_dir;
    struct Case {
        const char* config; // XDG_CONFIG_HOME
        const char* home;   // HOME
        std::string expected;
    };
    const Case cases[] = {
        {"/x/conf", "/h", "/x/conf"},
        {"relative/conf", "/h", "/h/.config"},
        {"", "/h", "/h/.config"},
        {nullptr, "/h", "/h/.config"},
        {nullptr, "", passwd_home + "/.config"},
        {nullptr, nullptr, passwd_home + "/.config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const ScopedEnv config("XDG_CONFIG_HOME", c.config);
        const ScopedEnv user_home("HOME", c.home);
        BPath path;
        ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
        EXPECT_EQ(std::string(path.Path()), c.expected);
    }
    // The cast makes a value that no enumerator has, and the second call has nowhere to store a
    // result; both must come back as B_BAD_VALUE.
    BPath path;
    EXPECT_EQ(find_directory(static_cast<directory_which>(1), &path), B_BAD_VALUE);
    EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, nullptr), B_BAD_VALUE);
}

TEST(FindDirectory, CreatesMissingDirectoriesPrivately) {
    ScratchHome home;
    const std::string wanted = home.path("a/b/c");
    const ScopedEnv config("XDG_CONFIG_HOME", wanted.c_str());
    BPath path;
    // The call without creation has to come first: once the other has run, the directory exists
    // and the check below would prove nothing.
    ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, false), B_OK);
    EXPECT_FALSE(std::filesystem::exists(wanted)); // asked without creation
    ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);
    // All three levels were missing, so the parents must be as private as the last one.
    for (const char* made : {"a", "a/b", "a/b/c"}) {
        struct stat info {};
        ASSERT_EQ(stat(home.path(made).c_str(), &info), 0) << made;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
}

TEST(FindDirectory, FailsWhenADirectoryCannotBeMade) {
    ScratchHome home;
    // A regular file stands in the way, once as the wanted directory itself and once as its
    // parent.
    write_file(home.path("plain"), "x");
    for (const char* blocked : {"plain", "plain/sub"}) {
        const ScopedEnv config("XDG_CONFIG_HOME", home.path(blocked).c_str());
        BPath path;
        EXPECT_NE(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK) << blocked;
    }
}

} // namespace
