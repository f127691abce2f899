// SPDX-License-Identifier: MIT
#include "platform/storage/mime_type.h"

#include "platform/storage/atomic_file.h"
#include "platform/storage/background.h"
#include "platform/storage/mime_xml.h"
#include "platform/storage/user_dirs.h"
#include "platform/support/program_name.h"
#include "platform/support/utf8.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Looks up and stores descriptions of MIME types in the XML files of the shared database. A lookup
// walks the data directories in order and stops at the first comment found; in each it tries the
// type's own file and then, unless the last refresh is still current, the package files. Storing
// replaces one package file below the user's data directory and then runs an external program to
// rebuild the per-type files, which is handed this environment. Both need a type that SetTo
// accepted, because its text becomes part of file names.
extern char** environ;

namespace {

// An unset variable arrives as null and an empty one fails on its first character, so both count
// as not absolute.
bool absolute(const char* text) {
    return text != nullptr && text[0] == '/';
}

// A relative XDG_DATA_HOME is treated as if it were unset. The result is empty when no home
// directory is known either, and callers have to test for that.
std::string data_home() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (absolute(data))
        return data;
    const std::string home = home_directory();
    return home.empty() ? std::string() : home + "/.local/share";
}

// $XDG_DATA_HOME first, then $XDG_DATA_DIRS; relative entries are ignored.
std::vector<std::string> data_directories() {
    std::vector<std::string> dirs;
    if (std::string home = data_home(); !home.empty())
        dirs.push_back(std::move(home));
    const char* list = std::getenv("XDG_DATA_DIRS");
    // An empty list gets the default just as an unset one does.
    const std::string text =
        list != nullptr && *list != '\0' ? list : "/usr/local/share:/usr/share";
    std::size_t pos = 0;
    // For "/a:/b", of size 5, the entries start at 0 and 3; the last step sets pos to 6, which
    // ends the loop. Empty entries, as in "/a::/b", are dropped by the test for an absolute path.
    while (pos <= text.size()) {
        std::size_t end = text.find(':', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string dir = text.substr(pos, end - pos);
        if (absolute(dir.c_str()))
            dirs.push_back(std::move(dir));
        pos = end + 1;
    }
    return dirs;
}

bool modified_time(const std::string& path, timespec* out) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    *out = info.st_mtim;
    return true;
}

// Nanoseconds decide only when the seconds are equal. Two equal times are not later than each
// other.
bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The database is read from its refreshed files unless it was never
// refreshed or packages were added or removed since.
bool packages_are_current(const std::string& mime_dir) {
    timespec refreshed{};
    timespec packages{};
    // The modification time of "types" stands for the moment of the last refresh. That of the
    // packages directory moves when an entry is added, removed or renamed, not when a file in it
    // is edited in place.
    if (!modified_time(mime_dir + "/types", &refreshed))
        return false;
    // Without a packages directory there is nothing newer to read, so the refreshed files stand.
    return !modified_time(mime_dir + "/packages", &packages) || !later(packages, refreshed);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

std::vector<std::string> package_files(const std::string& packages_dir) {
    std::vector<std::string> files;
    // The deleter is not called for a null pointer, so a directory that cannot be opened never
    // reaches closedir.
    std::unique_ptr<DIR, DirCloser> dir(opendir(packages_dir.c_str()));
    if (!dir)
        return files;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name[0] != '.' && name.ends_with(".xml"))
            files.push_back(packages_dir + "/" + name);
    }
    // readdir promises no order. Sorting makes the choice repeatable: if a.xml and b.xml both
    // describe a type, a.xml wins.
    std::sort(files.begin(), files.end());
    return files;
}

// Refreshes this process started that have not ended, by database
// directory: an entry is there from the request until the last one ends.
// Never destroyed: one may end while the process exits.
struct Refresh {
    bool queued = false; // one waits behind other work
};
struct Refreshes {
    std::mutex mutex;
    std::map<std::string, Refresh, std::less<>> dirs;
};
Refreshes& refreshes() {
    static Refreshes* const all = new Refreshes;
    return *all;
}

bool refreshing(const std::string& mime_dir) {
    Refreshes& all = refreshes();
    const std::lock_guard lock(all.mutex);
    return all.dirs.contains(mime_dir);
}

std::optional<std::string> find_comment(const std::string& type) {
    for (const std::string& dir : data_directories()) {
        const std::string mime_dir = dir + "/mime";
        // Until our refresh has ended the refreshed files may be old or half
        // written; the packages already say what it will write.
        if (refreshing(mime_dir)) {
            for (const std::string& file : package_files(mime_dir + "/packages")) {
                if (auto comment = read_mime_comment(file, type))
                    return comment;
            }
            continue;
        }
        if (auto comment = read_mime_comment(mime_dir + "/" + type + ".xml", type))
            return comment;
        if (packages_are_current(mime_dir))
            continue;
        for (const std::string& file : package_files(mime_dir + "/packages")) {
            if (auto comment = read_mime_comment(file, type))
                return comment;
        }
    }
    return std::nullopt;
}

// A token character of a media type or subtype (RFC 6838 restricted names).
bool type_char(char c) {
    // strchr also matches the terminating null, so a null character would pass; SetTo cannot hand
    // one in, as its text comes from a C string.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("!#$&-^_.+", c) != nullptr;
}

// Text that can stand in an XML document: valid UTF-8, no control
// characters but tab and line ends.
bool xml_text(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
            return false;
        // Length 0 marks a malformed sequence. Returning on it also matters for the loop, which
        // would otherwise stay at the same index.
        const std::size_t length = utf8_character_length(std::string_view(text).substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Copies text into out (size bytes), cut at a UTF-8 character boundary.
void copy_text(const std::string& text, char* out, std::size_t size) {
    // One byte is kept for the terminating null, so size must be at least 1 or the subtraction
    // wraps. With 256 bytes, at most 255 of text are copied.
    const std::size_t count = utf8_boundary_before(text, std::min(text.size(), size - 1));
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
}

status_t write_file_replacing(const std::string& path, const std::string& text) {
    AtomicFile file(path);
    if (const status_t status = file.InitCheck(); status != B_OK)
        return status;
    if (const status_t status = file.Write(text); status != B_OK)
        return status;
    return file.Commit();
}

// The program as a PATH search would find it, from the caller's
// environment and directory; empty when there is none.
std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string list = path != nullptr ? path : "/bin:/usr/bin";
    std::size_t pos = 0;
    while (pos <= list.size()) {
        std::size_t end = list.find(':', pos);
        if (end == std::string::npos)
            end = list.size();
        const std::string dir = end == pos ? "." : list.substr(pos, end - pos);
        pos = end + 1;
        std::string candidate = dir + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            access(candidate.c_str(), X_OK) != 0)
            continue;
        if (candidate[0] != '/') {
            char* cwd = getcwd(nullptr, 0);
            if (cwd == nullptr)
                continue;
            candidate = std::string(cwd) + "/" + candidate;
            std::free(cwd);
        }
        return candidate;
    }
    return {};
}

// update-mime-database as the caller would have started it: found on its
// PATH, with its environment and signal mask.
struct RefreshCommand {
    std::string program;
    std::vector<std::string> environment;
    sigset_t mask{};
};

void run_and_wait(const RefreshCommand& command, const std::string& mime_dir) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return;
    }
    // Keep our standard output to our own diagnostic lines.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_setsigmask(&attributes, &command.mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::string program = "update-mime-database";
    std::string argument = mime_dir;
    char* argv[] = {program.data(), argument.data(), nullptr};
    std::vector<char*> envp;
    for (const std::string& entry : command.environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t child = 0;
    const int error =
        posix_spawn(&child, command.program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Starts update-mime-database on mime_dir off the caller's thread, which is
// the window's and would otherwise wait about ten milliseconds for it. A missing
// program is not an error, the package files are read directly then. A
// refresh asked for while one waits to start is that one; while one runs,
// one more follows it, for the package it may not have seen.
void refresh_database(const std::string& mime_dir) {
    RefreshCommand command;
    command.program = find_on_path("update-mime-database");
    if (command.program.empty())
        return;
    {
        Refreshes& all = refreshes();
        const std::lock_guard lock(all.mutex);
        Refresh& refresh = all.dirs[mime_dir];
        if (refresh.queued)
            return;
        refresh.queued = true;
    }
    for (char** entry = environ; *entry != nullptr; ++entry)
        command.environment.emplace_back(*entry);
    pthread_sigmask(SIG_BLOCK, nullptr, &command.mask);
    run_in_background([mime_dir, command = std::move(command)] {
        Refreshes& all = refreshes();
        {
            const std::lock_guard lock(all.mutex);
            all.dirs[mime_dir].queued = false;
        }
        run_and_wait(command, mime_dir);
        const std::lock_guard lock(all.mutex);
        if (!all.dirs[mime_dir].queued)
            all.dirs.erase(mime_dir);
    });
}

} // namespace

status_t BMimeType::SetTo(const char* type) {
    // Cleared before the checks, so a rejected type does not leave the former one behind.
    type_.clear();
    if (type == nullptr)
        return status_ = B_BAD_VALUE;
    const std::string text = type;
    const std::size_t slash = text.find('/');
    // Exactly one slash is required, with text on both sides: "a/b" passes, while "/x", "image/"
    // and "a/b/c" fail.
    if (text.size() >= B_MIME_TYPE_LENGTH || slash == 0 || slash == std::string::npos ||
        slash + 1 == text.size() || text.find('/', slash + 1) != std::string::npos)
        return status_ = B_BAD_VALUE;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != slash && !type_char(text[i]))
            return status_ = B_BAD_VALUE;
    }
    type_ = text;
    return status_ = B_OK;
}

status_t BMimeType::GetShortDescription(char* description) const {
    if (status_ != B_OK)
        return status_;
    if (description == nullptr)
        return B_BAD_VALUE;
    const std::optional<std::string> comment = find_comment(type_);
    if (!comment)
        return B_ENTRY_NOT_FOUND;
    copy_text(*comment, description, B_MIME_TYPE_LENGTH);
    return B_OK;
}

status_t BMimeType::SetShortDescription(const char* description) {
    if (status_ != B_OK)
        return status_;
    // Escaping deals with markup characters only. A control character or broken UTF-8 would still
    // make the package unreadable as XML, so such text is refused before anything is written.
    if (description == nullptr || *description == '\0' || !xml_text(description))
        return B_BAD_VALUE;
    const std::string home = data_home();
    if (home.empty())
        return B_ENTRY_NOT_FOUND;
    const std::string mime_dir = home + "/mime";
    const std::string packages = mime_dir + "/packages";
    if (const status_t status = make_directories(packages, 0700); status != B_OK)
        return status;
    std::string file_type = type_;
    // A file name cannot hold a slash. The program "tool" writes "image/x-rgbcolor" to
    // tool-image-x-rgbcolor.xml, and doing so again replaces that file instead of adding another.
    std::replace(file_type.begin(), file_type.end(), '/', '-');
    // Named after the program that wrote it, as a system package is after its own.
    const std::string path = packages + "/" + program_name() + "-" + file_type + ".xml";
    remove_stale_temporaries(packages, ".xml");
    if (const status_t status =
            write_file_replacing(path, mime_package_text(type_, description, rules_));
        status != B_OK)
        return status;
    // The package is in place by now, so the outcome of the refresh does not change the result;
    // find_comment reads packages directly when they are newer than the last refresh.
    refresh_database(mime_dir);
    return B_OK;
}
