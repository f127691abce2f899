// SPDX-License-Identifier: MIT
#include "tests/support/files.h"

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

// Reads and writes whole files in binary, fetches raw extended attributes, lays out the expected
// settings bytes and makes a directory refuse new entries while an object lives. The free
// functions share no state. ReadOnlyDirectory carries a descriptor and a flag from its constructor
// to its destructor, which lifts the immutable flag before it restores the mode.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<std::string> raw_xattr(const std::string& path, const std::string& name) {
    // A size of 0 asks only for the value's length. The second call must return that same length,
    // so a value that changes size in between gives nullopt, while an empty one gives "".
    const ssize_t size = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0)
        return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    if (lgetxattr(path.c_str(), name.c_str(), value.data(), value.size()) != size)
        return std::nullopt;
    return value;
}

std::string settings_bytes(float x, float y, rgb_color c) {
    std::string bytes(12, '\0');
    std::memcpy(bytes.data(), &x, 4);
    std::memcpy(bytes.data() + 4, &y, 4);
    std::memcpy(bytes.data() + 8, &c, 4);
    return bytes;
}

ReadOnlyDirectory::ReadOnlyDirectory(const std::filesystem::path& dir) : dir_(dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    fd_ = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    // Root is not held back by mode bits, hence the extra flag. The current flags are read first
    // so that the others survive the write.
    if (geteuid() == 0 && fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        immutable_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
}

ReadOnlyDirectory::~ReadOnlyDirectory() {
    int flags = 0;
    // An immutable directory refuses a mode change, so this must precede the permissions call
    // below.
    if (immutable_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        (void)ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0)
        close(fd_);
    // The scratch directory is removed by its owner: make that possible.
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
}

bool ReadOnlyDirectory::writable() const {
    return access(dir_.c_str(), W_OK) == 0;
}
