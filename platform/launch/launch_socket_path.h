// SPDX-License-Identifier: MIT
#pragma once

// Where the single-launch socket lives: in the user's private runtime
// directory, else in a private directory of our own under the temporary
// directory. Only a directory owned by the effective user with mode 0700
// counts; symlinks are never followed.

#include <string>
#include <string_view>

struct LaunchDirs {
    std::string runtime_dir; // $XDG_RUNTIME_DIR, empty when unset
    std::string temp_root;   // normally "/tmp"
};

// The signature made file-name safe: "application/x-vnd.A-B" gives
// "application_x-vnd.A-B".
[[nodiscard]] std::string launch_file_stem(std::string_view signature);

// Socket path for the signature, or empty when no safe directory exists or
// none gives a path short enough for a socket address; then single launch is
// off, and one line on standard output says which. A runtime directory too
// deep for the address falls back to our own directory under temp_root.
[[nodiscard]] std::string launch_socket_path(std::string_view signature, const LaunchDirs& dirs);

// The same with the process's own environment and "/tmp".
[[nodiscard]] std::string launch_socket_path(std::string_view signature);
