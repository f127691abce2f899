// SPDX-License-Identifier: MIT
#pragma once

// Replacing a file whole. The new content goes to a fresh temporary beside
// the target (".<name>.tmp-XXXXXX", created exclusively, never through a
// link) and is renamed over the name only once every write, the fsync and
// the close have succeeded; until then the old file is untouched, and a
// failed or abandoned write removes its temporary.
//
// What stands at the name decides the rest:
// - nothing, a symlink (dangling or not), a FIFO, a device or a socket: the
//   entry is replaced, never opened or written through; the new file gets
//   the mode given, less the umask;
// - a regular file: it keeps its mode, its owner where permitted, and its
//   "user." extended attributes (copied to the temporary first, so the
//   caller's own attribute writes replace theirs); one without any write
//   permission, or that we may not write, is not replaced (EACCES);
// - a directory: left alone, the write fails (EISDIR).
//
// Paths of any length are accepted.

#include "platform/support/support.h"

#include <string>
#include <string_view>
#include <sys/types.h>

class AtomicFile {
public:
    // Prepares the replacement of target; see InitCheck.
    explicit AtomicFile(const std::string& target, mode_t new_file_mode = 0644);
    // Removes the temporary unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // B_OK when the temporary exists and can take the content.
    status_t InitCheck() const { return status_; }
    // errno of the first step that failed, 0 while none has.
    int error() const { return error_; }

    // The temporary, for attribute writes by path before Commit.
    const std::string& temporary_path() const { return temporary_path_; }

    [[nodiscard]] status_t Write(const void* data, size_t size);
    [[nodiscard]] status_t Write(std::string_view text) { return Write(text.data(), text.size()); }

    // Owner and mode, fsync, close, rename over the target. Once only.
    [[nodiscard]] status_t Commit();

private:
    status_t fail(int error);
    void discard();

    std::string leaf_;
    std::string temporary_leaf_;
    std::string temporary_path_;
    int dir_fd_ = -1;
    int fd_ = -1;
    mode_t mode_ = 0644;
    uid_t owner_ = static_cast<uid_t>(-1);
    gid_t group_ = static_cast<gid_t>(-1);
    status_t status_ = B_NO_INIT;
    int error_ = 0;
};

// Removes temporaries left by writes that were killed before their rename:
// those in directory for targets whose name ends with target_suffix, regular
// files only, and only when older than a minute, so that a write still
// running elsewhere keeps its own.
void remove_stale_temporaries(const std::string& directory, std::string_view target_suffix);

// The same, but only the first time in this process for directory and
// target_suffix (true when it started the sweep), and as background work
// (background.h): listing a folder of thousands of files at every write
// would make each write slower than the last, and even once it would hold
// up the first. What a write killed in this run leaves behind is for the
// next run's sweep, or for a caller that sweeps again after a failed write.
bool remove_stale_temporaries_once(const std::string& directory, std::string_view target_suffix);

// The process's umask, read without changing it, once: nothing in the
// program sets it.
mode_t current_umask();
