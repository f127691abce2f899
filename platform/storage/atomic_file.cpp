// SPDX-License-Identifier: MIT
#include "platform/storage/atomic_file.h"

#include "platform/storage/background.h"
#include "platform/storage/sys_path.h"
#include "platform/storage/temporary_name.h"
#include "platform/support/fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Cuts at the last slash: "a/b.txt" gives "a" and "b.txt", "b.txt" gives "." and "b.txt", and
// "/b.txt" gives "/" rather than an empty directory. A trailing slash leaves the leaf empty, which
// the constructor turns into EISDIR.
void split(const std::string& path, std::string* directory, std::string* leaf) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        *directory = ".";
        *leaf = path;
    } else {
        *directory = slash == 0 ? "/" : path.substr(0, slash);
        *leaf = path.substr(slash + 1);
    }
}

// A directory descriptor that can take openat and renameat; one we may only
// search will do, except for listing.
int open_directory(const std::string& directory) {
    const SysPath sys(directory);
    if (sys.c_str() == nullptr) {
        errno = sys.error();
        return -1;
    }
    int fd = open(sys.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = open(sys.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

bool write_protected(int dir_fd, const std::string& leaf, const struct stat& info) {
    // The mode bits are looked at first because root passes the access check even on a 0444 file.
    // After that only EACCES counts as protected; other errors are left for the later steps to
    // meet.
    if ((info.st_mode & 0222) == 0)
        return true;
    return faccessat(dir_fd, leaf.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 &&
           errno == EACCES;
}

// Copies the "user." attributes of the regular file leaf (inode `expected`)
// to `to`. 0 or an errno.
int copy_user_attributes(int dir_fd, const std::string& leaf, const struct stat& expected, int to) {
    // O_NONBLOCK keeps the open from hanging if a FIFO has taken the name since the caller's
    // fstatat, and O_NOFOLLOW refuses a symlink put there.
    const UniqueFd held(
        openat(dir_fd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const int from = held.get();
    if (from < 0)
        return errno;
    struct stat info {};
    if (fstat(from, &info) != 0)
        return errno;
    // Replaced since we looked: whatever it is now, it is not the file
    // whose attributes we were to keep.
    if (!S_ISREG(info.st_mode) || info.st_ino != expected.st_ino || info.st_dev != expected.st_dev)
        return EAGAIN;
    ssize_t size = flistxattr(from, nullptr, 0);
    // A file system without extended attributes has nothing to keep, so that counts as success.
    if (size < 0)
        return errno == ENOTSUP ? 0 : errno;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = flistxattr(from, names.data(), names.size());
    if (size < 0)
        return errno;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
        const char* name = names.data() + at;
        // The list is names each ended by a NUL: after "user.a" at offset 0, the next name starts
        // at 7. Stepping here, before the prefix test, lets continue move on.
        at += std::strlen(name) + 1;
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        const ssize_t length = fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            return errno;
        value.resize(static_cast<std::size_t>(length));
        const ssize_t got = fgetxattr(from, name, value.data(), value.size());
        if (got < 0)
            return errno;
        if (fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0)
            return errno;
    }
    return 0;
}

mode_t read_umask() {
    // umask() can only report the mask by setting a new one, which would briefly affect files
    // other threads create, so it is read from /proc. The usual 022 stands in when the file can't
    // be opened or has no such line.
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr)
        return 022;
    char line[256];
    unsigned int mask = 022;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "Umask: %o", &mask) == 1)
            break;
    }
    std::fclose(status);
    return static_cast<mode_t>(mask & 0777);
}

// Sweeps already made in this process: the directory, a NUL, the suffix.
std::mutex swept_mutex;
std::set<std::string, std::less<>> swept;

} // namespace

mode_t current_umask() {
    static const mode_t mask = read_umask();
    return mask;
}

bool remove_stale_temporaries_once(const std::string& directory, std::string_view target_suffix) {
    std::string key = directory;
    key += '\0';
    key += target_suffix;
    {
        const std::lock_guard lock(swept_mutex);
        if (!swept.insert(std::move(key)).second)
            return false;
    }
    // A folder of thousands of files takes milliseconds to list: not on the
    // caller's thread, which is the window's.
    run_in_background([directory, suffix = std::string(target_suffix)] {
        remove_stale_temporaries(directory, suffix);
    });
    return true;
}

AtomicFile::AtomicFile(const std::string& target, mode_t new_file_mode) {
    std::string directory;
    split(target, &directory, &leaf_);
    if (leaf_.empty() || leaf_ == "." || leaf_ == "..") {
        fail(EISDIR);
        return;
    }
    dir_fd_ = open_directory(directory);
    if (dir_fd_ < 0) {
        fail(errno);
        return;
    }

    struct stat existing {};
    bool keep_existing = false;
    // For a new file, 0666 under a umask of 022 becomes 0644. A regular file already there
    // overrides this below with its own mode, unmasked.
    mode_ = new_file_mode & ~current_umask() & 07777;
    if (fstatat(dir_fd_, leaf_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            fail(EISDIR);
            return;
        }
        if (S_ISREG(existing.st_mode)) {
            if (write_protected(dir_fd_, leaf_, existing)) {
                fail(EACCES);
                return;
            }
            keep_existing = true;
            mode_ = existing.st_mode & 07777;
            owner_ = existing.st_uid;
            group_ = existing.st_gid;
        }
    } else if (errno != ENOENT) {
        fail(errno);
        return;
    }

    const std::string stem = temporary_stem(leaf_);
    // Only a name already taken is worth another random suffix; other errors end the loop at once.
    // After 64 collisions the caller sees EEXIST.
    for (int attempt = 0; attempt < 64 && fd_ < 0; ++attempt) {
        temporary_leaf_ = stem + random_suffix();
        // Created as 0600 so that other users can't open the content while it is being written;
        // Commit sets the final mode.
        fd_ = openat(dir_fd_, temporary_leaf_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temporary_leaf_.clear();
        fail(errno);
        return;
    }
    temporary_path_ = (directory == "/" ? "" : directory) + "/" + temporary_leaf_;
    if (keep_existing) {
        if (const int error = copy_user_attributes(dir_fd_, leaf_, existing, fd_); error != 0) {
            fail(error);
            return;
        }
    }
    status_ = B_OK;
}

AtomicFile::~AtomicFile() {
    discard();
    if (dir_fd_ >= 0)
        close(dir_fd_);
}

// Keeps the first error, so later failures don't hide the cause, and makes sure the status is
// never B_OK even if the errno maps to it. The temporary goes at once, and Write and Commit then
// return this status without touching a file.
status_t AtomicFile::fail(int error) {
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
    status_ = status_from_errno(error_);
    if (status_ == B_OK)
        status_ = B_ERROR;
    discard();
    return status_;
}

// Can be run repeatedly, since each part is marked as gone once handled. It needs dir_fd_ for the
// unlink, so the destructor closes that afterwards; following a successful Commit it finds nothing
// to do.
void AtomicFile::discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_leaf_.empty()) {
        unlinkat(dir_fd_, temporary_leaf_.c_str(), 0);
        temporary_leaf_.clear();
    }
}

status_t AtomicFile::Write(const void* data, size_t size) {
    if (status_ != B_OK)
        return status_;
    const int error = write_all(fd_, data, size);
    return error == 0 ? B_OK : fail(error);
}

status_t AtomicFile::Commit() {
    if (status_ != B_OK)
        return status_;
    // Owner first: a change of owner clears set-id bits that fchmod restores.
    if (owner_ != static_cast<uid_t>(-1) && fchown(fd_, owner_, group_) != 0 && errno != EPERM)
        return fail(errno);
    // fchmod sets the mode exactly, as the umask only applies at creation. The data must reach the
    // disk before the rename makes it visible under the target's name.
    if (fchmod(fd_, mode_) != 0 || fsync(fd_) != 0)
        return fail(errno);
    // Forgotten before the close, because a failed close must not be followed by another in
    // discard: the number could by then belong to a file opened by a different thread.
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0)
        return fail(errno);
    if (renameat(dir_fd_, temporary_leaf_.c_str(), dir_fd_, leaf_.c_str()) != 0)
        return fail(errno);
    // The name now belongs to the target, so discard has nothing left to unlink.
    temporary_leaf_.clear();
    // The directory is not synced: the fsync before the rename is what keeps
    // a crash from leaving a torn or empty file; after a power cut the name
    // holds the old file or the new one, and syncing the directory as well
    // would double the cost of every save to settle which.
    status_ = B_NO_INIT; // committed: nothing more to write
    return B_OK;
}

void remove_stale_temporaries(const std::string& directory, std::string_view target_suffix) {
    const int dir_fd = open_directory(directory);
    if (dir_fd < 0)
        return;
    // From here the DIR owns dir_fd and closedir closes it; only a failure, as with a descriptor
    // that can search but not list, leaves the close to us.
    DIR* dir = fdopendir(dir_fd);
    if (dir == nullptr) {
        close(dir_fd);
        return;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, closedir);
    const time_t cutoff = time(nullptr) - 60;
    while (const dirent* entry = readdir(dir)) {
        if (!is_temporary_name(entry->d_name, target_suffix))
            continue;
        struct stat info {};
        // The comparison is strict: at time 1000 the cutoff is 940, so a file last written at 939
        // goes and one at 940 stays. A failed unlink is passed over, leaving the file for a later
        // sweep.
        if (fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_mtime < cutoff)
            unlinkat(dir_fd, entry->d_name, 0);
    }
}
