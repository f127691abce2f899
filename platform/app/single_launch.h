// SPDX-License-Identifier: MIT
#pragma once

// Files opened with the application and single launch, as the application
// object sees them: the paths this process was started with become one
// refs-received message, and a second start of the same user on the same
// display hands its paths (or a request to come forward) to the running one.

#include "platform/app/message.h"
#include "platform/launch/launch_message.h"
#include "platform/support/rgb_color.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BLooper;
class LaunchServer;

// The files among a process's arguments (after the program name): those
// that do not start with '-' ("-" alone is a file), and every one after the
// first "--". Options are the program's to act on before it starts.
std::vector<std::string> file_arguments(const std::vector<std::string>& arguments);

// The files the process was started with: file_arguments of its command line.
std::vector<std::string> process_arguments();

// A B_REFS_RECEIVED message holding one entry reference a path, in order.
BMessage refs_received_message(const std::vector<std::string>& paths);

// The colour a picked-colour request carries ("#RRGGBB"), if it is one.
std::optional<rgb_color> picked_colour_of(const LaunchRequest& request);
// Hands a colour picked from the command line to the running instance, if
// any, where it arrives as its window's own pick does: true when it took it.
bool hand_picked_colour(std::string_view signature, std::string_view session, rgb_color colour);

class SingleLaunch {
public:
    enum class Outcome { instance, handed_over, alone };

    // Hands paths to the instance already running for signature on this
    // display session, or becomes that instance: requests that later starts
    // send are posted to app as refs-received or activate messages.
    SingleLaunch(std::string_view signature, std::string_view session,
                 const std::vector<std::string>& paths, BLooper* app);
    ~SingleLaunch();
    SingleLaunch(const SingleLaunch&) = delete;
    SingleLaunch& operator=(const SingleLaunch&) = delete;

    Outcome outcome() const { return outcome_; }
    // Later starts are answered from now on: the instance's thread starts
    // once its window is up, not before the display connects.
    void serve();

private:
    std::unique_ptr<LaunchServer> server_;
    Outcome outcome_ = Outcome::alone;
};
