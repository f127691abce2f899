// SPDX-License-Identifier: MIT
#include "platform/launch/launch_socket_path.h"

#include "platform/launch/unix_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_private(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700;
}

bool is_private_dir(const std::string& dir) {
    struct stat st {};
    return !dir.empty() && dir.front() == '/' && lstat(dir.c_str(), &st) == 0 && is_private(st);
}

// Creates dir with mode 0700 unless it exists; either way it must be a
// private directory, not a symlink or someone else's.
bool make_private_dir(const std::string& dir) {
    const bool created = mkdir(dir.c_str(), 0700) == 0;
    if (!created && errno != EEXIST)
        return false;
    // A umask may have taken bits off the directory just made, all of them
    // with 0777, and then not even its owner could open it: the mode is put
    // back by name first, never through a link. One found with a wider mode
    // may hold files planted by others: not ours to trust.
    if (created && fchmodat(AT_FDCWD, dir.c_str(), 0700, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    UniqueFd fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    return fd && fstat(fd.get(), &st) == 0 && is_private(st);
}

} // namespace

std::string launch_file_stem(std::string_view signature) {
    std::string stem(signature);
    for (char& c : stem) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!safe)
            c = '_';
    }
    if (stem.empty() || stem.front() == '.')
        stem.insert(0, "_");
    return stem;
}

std::string launch_socket_path(std::string_view signature, const LaunchDirs& dirs) {
    const std::string stem = launch_file_stem(signature);
    const std::string name = "/" + stem + ".sock";
    // A runtime directory too deep for a socket address gives way to our
    // own, shorter one under the temporary directory.
    std::string too_long;
    if (is_private_dir(dirs.runtime_dir)) {
        std::string path = dirs.runtime_dir + name;
        if (fits_socket_address(path))
            return path;
        too_long = std::move(path);
    }
    const std::string own = dirs.temp_root + "/" + stem + "-" + std::to_string(geteuid());
    if (make_private_dir(own)) {
        std::string path = own + name;
        if (fits_socket_address(path))
            return path;
        if (too_long.empty())
            too_long = std::move(path);
    }
    if (!too_long.empty())
        std::printf("Single launch off: socket path too long: %s\n", too_long.c_str());
    else
        std::printf("Single launch off: no private directory for the launch socket\n");
    return {};
}

std::string launch_socket_path(std::string_view signature) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return launch_socket_path(signature, LaunchDirs{runtime ? runtime : "", "/tmp"});
}
