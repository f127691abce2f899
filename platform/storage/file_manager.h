// SPDX-License-Identifier: MIT
#pragma once

// Shows a folder in the user's file manager: over the session bus when a
// file manager offers org.freedesktop.FileManager1 (the file selected when
// one is given), else with xdg-open on the folder. The D-Bus library is
// opened only here, at the first call, so a run that never shows a folder
// maps none of it.

#include "platform/support/support.h"

#include <functional>
#include <string>

enum class FileManagerRoute { bus_show_items, bus_show_folders, xdg_open, failed };

struct FileManagerOutcome {
    FileManagerRoute route = FileManagerRoute::failed;
    std::string reason; // why it failed
};

// Creates folder when missing, then shows it, selecting selected_file (a
// path inside folder) when it is not empty. Returns at once: the work runs
// on a thread of its own, and done, when given, is called there with the
// outcome. A failure also prints one line saying why.
void show_in_file_manager(const std::string& folder, const std::string& selected_file,
                          std::function<void(FileManagerOutcome)> done = {});

// A "file://" URI for an absolute path, bytes outside the unreserved set
// and '/' escaped as %XX.
std::string file_uri(const std::string& path);
