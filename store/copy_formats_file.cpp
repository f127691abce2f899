// SPDX-License-Identifier: MIT
#include "store/copy_formats_file.h"

#include "platform/storage/find_directory.h"
#include "platform/support/fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Told once each, so that a file that stays wrong does not fill the console.
constexpr std::size_t most_told = 1000;

} // namespace

// Gives an empty string when either step fails; formats() takes an empty path as no formats and
// prints nothing about it.
std::string copy_formats_path() {
    BPath path;
    if (find_directory(B_USER_SETTINGS_DIRECTORY, &path, false) != B_OK ||
        path.Append("swatchwell/copy-formats") != B_OK)
        return {};
    return path.Path();
}

CopyFormatsFile::CopyFormatsFile(std::string path) : path_(std::move(path)) {}

// The size is checked before the insert, so told_ stops growing at most_told lines and a new line
// after that is dropped silently.
void CopyFormatsFile::tell(const std::string& line) {
    if (told_.size() >= most_told || !told_.insert(line).second)
        return;
    std::printf("swatchwell: %s\n", line.c_str());
}

// The reference is to the member, so a later call may clear or refill the list a caller still
// holds.
const std::vector<CopyFormat>& CopyFormatsFile::formats() {
    if (path_.empty())
        return formats_;
    // A link is followed (a dotfile kept elsewhere), but only to a regular
    // file, and a FIFO never keeps the menu waiting.
    const UniqueFd fd(open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!fd || fstat(fd.get(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            tell(path_ + ": cannot be read: " + std::strerror(errno));
        // The size goes back to -1, which no real file has, so a file that comes back is read
        // again even with its old inode and times.
        formats_.clear();
        size_ = -1;
        return formats_;
    }
    const long long modified_ns = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
    const long long changed_ns = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
    // The change time catches an edit that keeps the length and sets the modification time back.
    if (info.st_ino == inode_ && info.st_size == size_ && modified_ns == modified_ns_ &&
        changed_ns == changed_ns_)
        return formats_;
    // Noted before the checks below, so that a rejected file too is left alone until it changes.
    inode_ = info.st_ino;
    size_ = info.st_size;
    modified_ns_ = modified_ns;
    changed_ns_ = changed_ns;
    formats_.clear();
    if (!S_ISREG(info.st_mode)) {
        tell(path_ + ": not a regular file");
        return formats_;
    }
    if (static_cast<std::size_t>(info.st_size) > copy_formats_file_limit) {
        tell(path_ + ": larger than " + std::to_string(copy_formats_file_limit) +
             " bytes, not read");
        return formats_;
    }
    std::string text;
    if (!read_all(fd.get(), &text, copy_formats_file_limit)) {
        tell(path_ + ": cannot be read: " + std::strerror(errno));
        return formats_;
    }
    CopyFormats read = read_copy_formats(text);
    // Good lines count even beside bad ones. The line number is part of what told_ compares, so a
    // mistake that moves to another line is told again.
    for (const CopyFormatError& error : read.errors)
        tell(path_ + ":" + std::to_string(error.line) + ": " + error.why);
    formats_ = std::move(read.formats);
    return formats_;
}
