// SPDX-License-Identifier: MIT
#pragma once

// Shows a folder in the user's file manager: over the session bus when a
// file manager offers org.freedesktop.FileManager1 (the file selected when
// one is given), else with xdg-open on the folder. The D-Bus library is
// opened only here, at the first call, so a run that never shows a folder
// maps none of it.

#include "platform/support/support.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

enum class FileManagerRoute { bus_show_items, bus_show_folders, xdg_open, failed };

struct FileManagerOutcome {
    FileManagerRoute route = FileManagerRoute::failed;
    std::string reason; // why it failed
};

// Requests to show a folder, carried out one at a time by one helper thread
// of their own, started at the first request. A request made while another
// is under way joins it: its done gets the same outcome. A file manager on
// the bus that does not answer within call_timeout is given up, once, for
// xdg-open, and its late answer changes nothing.
class FileManagerRequests {
public:
    explicit FileManagerRequests(
        std::chrono::milliseconds call_timeout = std::chrono::milliseconds(10000));
    // Ends the helper without waiting for a file manager that has not
    // answered; no done is called from then on.
    ~FileManagerRequests();
    FileManagerRequests(const FileManagerRequests&) = delete;
    FileManagerRequests& operator=(const FileManagerRequests&) = delete;

    // Creates folder when missing, then shows it, selecting selected_file
    // (a path inside folder) when it is not empty. Returns at once; done,
    // when given, is called on the helper with the outcome. A failure also
    // prints one line saying why.
    void show(const std::string& folder, const std::string& selected_file,
              std::function<void(FileManagerOutcome)> done = {});

private:
    struct State;
    std::unique_ptr<State> state_;
};

// FileManagerRequests::show on the program's own, which ends at exit.
void show_in_file_manager(const std::string& folder, const std::string& selected_file,
                          std::function<void(FileManagerOutcome)> done = {});

// A "file://" URI for an absolute path, bytes outside the unreserved set
// and '/' escaped as %XX.
std::string file_uri(const std::string& path);
