// SPDX-License-Identifier: MIT
#include "platform/storage/sys_path.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Longest piece of a directory path handed to one openat call.
constexpr std::size_t chunk_limit = PATH_MAX - NAME_MAX - 2;

} // namespace

// A path shorter than PATH_MAX is kept as it is. A longer one is walked piece by piece to its
// parent directory, and text_ then names the leaf through that descriptor under /proc/self/fd, so
// it is usable only while dir_ stays open.
SysPath::SysPath(const std::string& path) {
    if (path.size() < PATH_MAX) {
        text_ = path;
        return;
    }
    std::string trimmed = path;
    // A trailing slash would leave the leaf empty.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('/');
    const std::string leaf = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? std::string() : trimmed.substr(0, slash);

    dir_.reset(open(trimmed[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::size_t pos = 0;
    while (dir_ && pos < dir.size()) {
        while (pos < dir.size() && dir[pos] == '/')
            ++pos;
        if (pos >= dir.size())
            break;
        std::size_t end = dir.size();
        if (end - pos > chunk_limit) {
            // Cuts at the last slash within reach, so no component is split; a result at or before
            // pos means the component itself is too long.
            end = dir.rfind('/', pos + chunk_limit);
            if (end == std::string::npos || end <= pos) {
                dir_.reset();
                errno = ENAMETOOLONG; // a single component longer than any file system allows
                break;
            }
        }
        const std::string piece = dir.substr(pos, end - pos);
        UniqueFd next(openat(dir_.get(), piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        // The move closes the previous descriptor, which may change errno; error_ must get the
        // value from openat.
        const int saved = errno;
        dir_ = std::move(next);
        errno = saved;
        pos = end;
    }
    if (!dir_) {
        error_ = errno;
        ok_ = false;
        return;
    }
    text_ = "/proc/self/fd/" + std::to_string(dir_.get()) + "/" + leaf;
}
