// SPDX-License-Identifier: MIT
#pragma once

// Where "Save Color" puts its files.

#include <functional>
#include <string>

// Whether new files can be made in the directory (access(2), so a read-only
// mount or an immutable directory counts as not writable even for root).
bool directory_writable(const std::string& directory);

// The user's pictures directory: XDG_PICTURES_DIR from user-dirs.dirs in the
// settings directory, else ~/Pictures. No trailing "/"; empty when there is
// no home.
std::string pictures_directory();

// The directory a save writes into, ending in "/": path2app when it is
// writable (the current directory when path2app is empty), else
// <pictures>/Swatchwell/, created when missing. Falls back to path2app when
// no pictures directory is known.
std::string
save_directory(const std::string& path2app,
               const std::function<bool(const std::string&)>& writable = directory_writable);
