// SPDX-License-Identifier: MIT
#include "platform/storage/sys_path.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

// Thousands of "./" steps: a path beyond PATH_MAX whose directories all exist.
std::string long_way(const std::string& from) {
    std::string path = from;
    // Each step adds two bytes, so with PATH_MAX at 4096 the result is at least 12288 bytes. It
    // ends in a slash, ready for a leaf to be appended.
    while (path.size() < 3 * PATH_MAX)
        path += "./";
    return path;
}

TEST(SysPath, OnlyAPathTheKernelTakesIsUsedAsItIs) {
    // PATH_MAX counts the terminating null: with 4096, a path of 4095 characters still fits and
    // one of 4096 does not.
    for (const std::size_t size : {std::size_t{PATH_MAX} - 1, std::size_t{PATH_MAX}}) {
        // The long name need not exist: its directory is "/", which opens, and the leaf is only
        // named.
        const std::string path = "/" + std::string(size - 1, 'a');
        const SysPath sys(path);
        ASSERT_NE(sys.c_str(), nullptr);
        EXPECT_EQ(sys.c_str() == path, size < PATH_MAX) << size;
    }
}

TEST(SysPath, ALongPathIsNamedThroughItsDirectoryWhileItLives) {
    // Declared outside the block so that the number can still be checked once sys is destroyed.
    int fd = -1;
    {
        const SysPath sys(long_way("/") + "leaf");
        ASSERT_NE(sys.c_str(), nullptr) << sys.error();
        const std::string text = sys.c_str();
        const std::string prefix = "/proc/self/fd/";
        ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
        ASSERT_EQ(text.substr(text.size() - 5), "/leaf");
        // stoi stops at the slash after the number: "5/leaf" gives 5.
        fd = std::stoi(text.substr(prefix.size()));
        EXPECT_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
    }
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the directory is closed with the path";
}

TEST(SysPath, ALongPathWhoseDirectoryCannotBeOpenedHasNoName) {
    // The first path fails at a directory that does not exist. In the second a single component of
    // 2 * PATH_MAX bytes is beyond NAME_MAX, so going step by step cannot help.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {"/no such directory/" + long_way("") + "leaf", ENOENT},
        {"/" + std::string(2 * PATH_MAX, 'x') + "/leaf", ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        const SysPath sys(c.path);
        EXPECT_EQ(sys.c_str(), nullptr) << c.error;
        EXPECT_EQ(sys.error(), c.error);
    }
}

} // namespace
