// SPDX-License-Identifier: MIT
#include "platform/storage/find_directory.h"

#include "platform/storage/user_dirs.h"

#include <cstdlib>

// Stores the user's settings directory in path, taken from XDG_CONFIG_HOME or else from the home
// directory. With create set it is made first, and a failure there returns before path is changed.
status_t find_directory(directory_which which, BPath* path, bool create) {
    if (path == nullptr || which != B_USER_SETTINGS_DIRECTORY)
        return B_BAD_VALUE;
    std::string directory;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls back to ".config" under home.
    if (config != nullptr && config[0] == '/') {
        directory = config;
    } else {
        const std::string home = home_directory();
        if (home.empty())
            return B_ENTRY_NOT_FOUND;
        directory = home + "/.config";
    }
    if (create) {
        if (const status_t status = make_directories(directory, 0700); status != B_OK)
            return status;
    }
    return path->SetTo(directory.c_str());
}
