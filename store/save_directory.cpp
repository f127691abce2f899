// SPDX-License-Identifier: MIT
#include "store/save_directory.h"

#include "platform/storage/find_directory.h"
#include "platform/storage/sys_path.h"
#include "platform/storage/user_dirs.h"
#include "platform/support/fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* app_folder = "Swatchwell";

// A user-dirs.dirs file is a few lines long.
constexpr std::size_t user_dirs_limit = 64 * 1024;

// The text of a small regular file; empty for anything else, which is never
// waited on (a FIFO at the name, say).
std::string small_file_text(const std::string& file) {
    const UniqueFd fd(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    std::string text;
    struct stat info {};
    if (fd && fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode))
        read_all(fd.get(), &text, user_dirs_limit);
    return text;
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a quoted
// "$HOME/..." or absolute path. Empty when the line is missing or malformed.
std::string pictures_from_user_dirs(const std::string& file, const std::string& home) {
    // Split by hand: a string stream would bring the C++ locale machinery
    // into the program for a few short lines.
    const std::string text = small_file_text(file);
    std::string found;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::string key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        found = value; // the last assignment wins, as in the shell
    }
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    return found;
}

} // namespace

bool directory_writable(const std::string& directory) {
    const SysPath sys(directory.empty() ? "." : directory);
    return sys.c_str() != nullptr && access(sys.c_str(), W_OK | X_OK) == 0;
}

std::string pictures_directory() {
    const std::string home = home_directory();
    if (home.empty())
        return {};
    BPath settings;
    if (find_directory(B_USER_SETTINGS_DIRECTORY, &settings) == B_OK) {
        const std::string configured =
            pictures_from_user_dirs(std::string(settings.Path()) + "/user-dirs.dirs", home);
        if (!configured.empty())
            return configured;
    }
    return home + "/Pictures";
}

bool installed_copy(const std::string& app_dir, const std::string& install_bindir,
                    const std::string& desktop_entry,
                    const std::function<bool(const std::string&)>& exists) {
    const auto trimmed = [](std::string path) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    };
    const std::string dir = trimmed(app_dir);
    if (dir.empty() || dir[0] != '/')
        return false;
    if (!install_bindir.empty() && dir == trimmed(install_bindir))
        return true;
    const std::size_t slash = dir.rfind('/');
    if (dir.compare(slash + 1, std::string::npos, "bin") != 0)
        return false;
    return exists(dir.substr(0, slash) + "/share/applications/" + desktop_entry);
}

bool installed_copy(const std::string& app_dir) {
    const auto exists = [](const std::string& path) {
        const SysPath sys(path);
        return sys.c_str() != nullptr && access(sys.c_str(), F_OK) == 0;
    };
    if (installed_copy(app_dir, SWATCHWELL_INSTALL_BINDIR, SWATCHWELL_DESKTOP_ENTRY, exists))
        return true;
    // The executable's directory is a resolved path; the configured one may
    // pass through a link (/bin to /usr/bin, say).
    char* resolved = realpath(SWATCHWELL_INSTALL_BINDIR, nullptr);
    const bool same =
        resolved != nullptr && installed_copy(app_dir, resolved, SWATCHWELL_DESKTOP_ENTRY,
                                              [](const std::string&) { return false; });
    std::free(resolved);
    return same;
}

std::string save_directory(const std::string& path2app, bool installed,
                           const std::function<bool(const std::string&)>& writable) {
    if (!installed && writable(path2app))
        return path2app;
    const std::string pictures = pictures_directory();
    if (pictures.empty())
        return installed ? std::string() : path2app;
    const std::string folder = pictures + "/" + app_folder;
    // A failure shows when the file itself cannot be written there.
    (void)make_directories(folder, 0755);
    return folder + "/";
}
