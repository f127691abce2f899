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

// Whether the program in app_dir (the executable's directory, with or
// without a trailing "/") is an installed copy: app_dir is install_bindir,
// the configured install bin directory, or a directory named "bin" whose
// prefix holds our desktop entry (share/applications/<desktop_entry>), as
// any `cmake --install --prefix` leaves it. exists probes a path. A
// build-tree or self-contained copy is not installed.
bool installed_copy(const std::string& app_dir, const std::string& install_bindir,
                    const std::string& desktop_entry,
                    const std::function<bool(const std::string&)>& exists);

// installed_copy for the running program, against the install bin
// directory and desktop entry this build was configured with.
bool installed_copy(const std::string& app_dir);

// The directory a save writes into, ending in "/". A copy that is not
// installed saves beside itself: path2app when it is writable (the current
// directory when path2app is empty). An installed copy, or one whose
// directory is not writable, saves into <pictures>/Swatchwell/, created
// when missing: never into a bin directory, even as root. Without any
// pictures directory (no home at all) that is path2app, or the current
// directory for an installed copy.
std::string
save_directory(const std::string& path2app, bool installed,
               const std::function<bool(const std::string&)>& writable = directory_writable);
