// SPDX-License-Identifier: MIT
#include "store/recent_colours.h"

#include "colour/notation.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/user_dirs.h"
#include "platform/support/fd.h"
#include "platform/support/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Keeps a short list of colours in a text file that several running copies may change. Reading
// goes from a guarded open through a size check to a line parser, and leaves in fault_ the reason
// why the file cannot stay as it is. Every change goes through update(), which locks the folder,
// reads the list afresh, applies the change and replaces the file whole. A fault found by that
// reading forces the write and is named on the console once the replacement has succeeded.
constexpr const char* folder_name = "swatchwell";
constexpr const char* file_name = "recent";

// Alpha is left out because the file has no place for it.
bool same_colour(rgb_color a, rgb_color b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Takes exactly seven characters and sets *colour only on success. "#AA5500" gives 10 * 16 + 10 =
// 170, 5 * 16 + 5 = 85 and 0, with alpha 255.
bool read_line(std::string_view line, rgb_color* colour) {
    if (line.size() != 7 || line[0] != '#')
        return false;
    int value[6];
    for (int i = 0; i < 6; ++i)
        if ((value[i] = hex_digit(line[static_cast<std::size_t>(i) + 1])) < 0)
            return false;
    *colour = rgb_color{static_cast<uint8>(value[0] * 16 + value[1]),
                        static_cast<uint8>(value[2] * 16 + value[3]),
                        static_cast<uint8>(value[4] * 16 + value[5]), 255};
    return true;
}

// For "/a/b/recent" this is "/a/b"; a bare name lies in the current directory.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folder locked against the other running copies' changes, waiting a
// quarter of a second at most: a copy that holds it longer (stopped in a
// debugger) costs a merge, never the window's answer.
class FolderLock {
public:
    // May end without the lock, after 250 tries a millisecond apart or at once on an error that
    // waiting cannot cure. The caller is not told and goes on either way.
    explicit FolderLock(const std::string& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        using namespace std::chrono_literals;
        for (int tries = 0; fd_ && tries < 250; ++tries) {
            if (flock(fd_.get(), LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            std::this_thread::sleep_for(1ms);
        }
    }
    ~FolderLock() {
        if (fd_)
            flock(fd_.get(), LOCK_UN);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    UniqueFd fd_;
};

} // namespace

std::vector<rgb_color> with_recent(std::vector<rgb_color> list, rgb_color colour) {
    colour.alpha = 255;
    // Taken out before it is put in front, so a known colour moves up instead of standing twice. A
    // new one makes a full list 21 long, and the cut below drops the oldest.
    std::erase_if(list, [&](rgb_color c) { return same_colour(c, colour); });
    list.insert(list.begin(), colour);
    if (list.size() > recent_colour_count)
        list.resize(recent_colour_count);
    return list;
}

// A bad line is skipped, not fatal: the colours around it are kept and only the first fault is
// named.
RecentText read_recent_text(std::string_view text) {
    RecentText read;
    std::size_t line_number = 0;
    while (!text.empty()) {
        std::string_view line = next_line(&text);
        // Blank lines count too, so the number matches what an editor shows.
        ++line_number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Trimming only decides whether the line is blank. The colour is read from the untrimmed
        // line, so "#AA5500 " with its trailing space is a fault.
        if (trimmed(line).empty())
            continue;
        rgb_color colour{};
        if (!read_line(line, &colour)) {
            if (read.fault.empty())
                read.fault = "line " + std::to_string(line_number) + " is no #RRGGBB colour";
            continue;
        }
        const bool seen = std::any_of(read.colours.begin(), read.colours.end(),
                                      [&](rgb_color c) { return same_colour(c, colour); });
        // Lines past the twentieth colour are still checked, so damage there is found as well.
        if (!seen && read.colours.size() < recent_colour_count)
            read.colours.push_back(colour);
    }
    return read;
}

std::string recent_text(const std::vector<rgb_color>& colours) {
    std::string text;
    for (const rgb_color colour : colours)
        text += hash_hex(colour) + "\n";
    return text;
}

std::string recent_colours_path() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const std::string home = home_directory();
        if (home.empty())
            return {};
        base = home + "/.local/state";
    }
    return base + "/" + folder_name + "/" + file_name;
}

RecentColours::RecentColours(std::string path) : path_(std::move(path)) {}

std::vector<rgb_color> RecentColours::colours() {
    return read();
}

// Starts each reading with no fault. A missing file leaves it that way, so the first write ever
// made does not claim to have replaced something.
std::vector<rgb_color> RecentColours::read() {
    fault_.clear();
    if (path_.empty())
        return {};
    // Never through a link, and never waiting on a FIFO or device.
    const UniqueFd fd(
        open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        if (errno == ELOOP)
            fault_ = "it is a link";
        else if (errno != ENOENT && errno != ENOTDIR)
            fault_ = std::string("it cannot be read: ") + std::strerror(errno);
        return {};
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        fault_ = "it is not a regular file";
        return {};
    }
    std::string text;
    // Asks for one byte more than the limit, so that a file that grew after fstat is told from one
    // of exactly 4096 bytes.
    if (static_cast<std::size_t>(info.st_size) > recent_file_limit ||
        !read_all(fd.get(), &text, recent_file_limit + 1) || text.size() > recent_file_limit) {
        fault_ = text.size() > recent_file_limit ||
                         static_cast<std::size_t>(info.st_size) > recent_file_limit
                     ? "it is larger than " + std::to_string(recent_file_limit) + " bytes"
                     : "it cannot be read";
        return {};
    }
    // A damaged file gives both its good colours and a fault, so update() can carry those colours
    // over into the replacement.
    RecentText read = read_recent_text(text);
    fault_ = std::move(read.fault);
    return std::move(read.colours);
}

void RecentColours::add(rgb_color colour) {
    update([&](std::vector<rgb_color> list) { return with_recent(std::move(list), colour); });
}

void RecentColours::clear() {
    // The result is an empty file, not a removed one.
    update([](const std::vector<rgb_color>&) { return std::vector<rgb_color>(); });
}

template <typename Change> void RecentColours::update(Change change) {
    if (path_.empty())
        return;
    const std::string folder = folder_of(path_);
    if (make_directories(folder, 0700) != B_OK) {
        if (!write_failure_told_)
            std::printf("swatchwell: recent colours not written to %s: the folder cannot be "
                        "made\n",
                        path_.c_str());
        write_failure_told_ = true;
        return;
    }
    // Held from before the reading until the function returns. If the list were read first, a
    // colour another copy added in between would be overwritten. The folder is locked and not the
    // file, because a lock on the file would stay with the old inode once the name is replaced.
    const FolderLock lock(folder);
    const std::vector<rgb_color> before = read();
    const std::vector<rgb_color> after = change(before);
    // Adding the colour already on top, or clearing a missing file, writes nothing. With a fault
    // the file is written even if the list is the same.
    if (fault_.empty() && after == before)
        return;
    const std::string replaced = fault_;
    // A file we may not read is ours to replace, not to keep.
    struct stat info {};
    // lstat does not follow a link, so only a regular file standing at the name itself is removed
    // here.
    if (!replaced.empty() && lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(path_.c_str(), R_OK) != 0)
        unlink(path_.c_str());
    remove_stale_temporaries_once(folder, file_name);
    AtomicFile file(path_, 0600);
    const std::string text = recent_text(after);
    if (file.InitCheck() == B_OK && file.Write(text) == B_OK && file.Commit() == B_OK) {
        if (!replaced.empty())
            std::printf("swatchwell: replaced the recent colours in %s: %s\n", path_.c_str(),
                        replaced.c_str());
        // A success arms the message again, so a later run of failures is told once more.
        write_failure_told_ = false;
        return;
    }
    if (!write_failure_told_)
        std::printf("swatchwell: recent colours not written to %s: %s\n", path_.c_str(),
                    std::strerror(file.error()));
    write_failure_told_ = true;
}
