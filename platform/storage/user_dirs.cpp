// SPDX-License-Identifier: MIT
#include "platform/storage/user_dirs.h"

#include "platform/storage/sys_path.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Finds the user's home and creates directory chains, taking only absolute paths as a home. The
// password lookup keeps its strings in the local buffer, which is doubled until the entry fits,
// and the result is copied out before that buffer goes.
std::string home_directory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

status_t make_directories(const std::string& path, mode_t mode) {
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash: "/a/b" is handled as "/a", then, when no
        // slash is left, as the whole path.
        pos = path.find('/', pos + 1);
        const SysPath sys(path.substr(0, pos));
        if (sys.c_str() == nullptr)
            return status_from_errno(sys.error());
        struct stat info {};
        // stat follows links, so a link to a directory counts as one.
        if (stat(sys.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return B_NOT_ALLOWED;
            continue;
        }
        if (errno != ENOENT)
            return status_from_errno(errno);
        // Another process may create the directory after the stat, so EEXIST is no failure.
        if (mkdir(sys.c_str(), mode) != 0 && errno != EEXIST)
            return status_from_errno(errno);
    }
    return B_OK;
}
