// SPDX-License-Identifier: MIT
#include "platform/app/single_launch.h"

#include "platform/app/display_backend.h"
#include "platform/app/looper.h"
#include "platform/launch/hand_over.h"
#include "platform/launch/launch_channel.h"
#include "platform/storage/entry.h"
#include "platform/support/fd.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Plain reads: a file stream would bring the C++ locale machinery into the
// process, a few hundred KiB of pages touched at start for one small file.
std::string read_whole_file(const char* path) {
    std::string all;
    const UniqueFd fd(open(path, O_RDONLY | O_CLOEXEC));
    if (fd)
        read_all(fd.get(), &all);
    return all;
}

} // namespace

std::vector<std::string> process_arguments() {
    const std::string all = read_whole_file("/proc/self/cmdline");
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        arguments.push_back(all.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return file_arguments(arguments);
}

std::vector<std::string> file_arguments(const std::vector<std::string>& arguments) {
    // File managers pass paths; an option is the program's own (or, in a
    // test binary, the test runner's), never a file.
    std::vector<std::string> files;
    bool options_ended = false;
    for (const auto& argument : arguments) {
        if (options_ended || argument.size() < 2 || argument.front() != '-')
            files.push_back(argument);
        else if (argument == "--")
            options_ended = true;
    }
    return files;
}

BMessage refs_received_message(const std::vector<std::string>& paths) {
    BMessage refs(B_REFS_RECEIVED);
    for (const auto& path : paths) {
        const entry_ref ref(path);
        refs.AddRef("refs", &ref);
    }
    return refs;
}

namespace {

std::string current_directory() {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd ? std::string{cwd.get()} : std::string{"/"};
}

// One socket per user and display session, so that instances on two
// displays (or two test processes) never take each other's files.
std::string session_signature(std::string_view signature, std::string_view session) {
    std::string name{signature};
    if (!session.empty()) {
        name += '@';
        name += session;
    }
    return name;
}

} // namespace

std::optional<rgb_color> picked_colour_of(const LaunchRequest& request) {
    if (request.kind != LaunchRequest::Kind::picked_colour || request.paths.size() != 1)
        return std::nullopt;
    const std::string& text = request.paths[0];
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    std::uint8_t channels[3];
    for (int i = 0; i < 3; ++i) {
        const auto [end, error] =
            std::from_chars(text.data() + 1 + 2 * i, text.data() + 3 + 2 * i, channels[i], 16);
        if (error != std::errc() || end != text.data() + 3 + 2 * i)
            return std::nullopt;
    }
    return rgb_color{channels[0], channels[1], channels[2], 255};
}

bool hand_picked_colour(std::string_view signature, std::string_view session, rgb_color colour) {
    const std::string socket_path = launch_socket_path(session_signature(signature, session));
    if (socket_path.empty())
        return false;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return hand_over(socket_path, {LaunchRequest::Kind::picked_colour, {text}}) ==
           HandOver::delivered;
}

SingleLaunch::SingleLaunch(std::string_view signature, std::string_view session,
                           const std::vector<std::string>& paths, BLooper* app) {
    const std::string socket_path = launch_socket_path(session_signature(signature, session));
    if (socket_path.empty())
        return;
    const LaunchRequest request = make_launch_request(paths, current_directory());
    auto on_request = [app](LaunchRequest received) {
        if (received.kind == LaunchRequest::Kind::picked_colour) {
            // Taken as a pick of the window's own; nothing comes forward.
            if (const std::optional<rgb_color> colour = picked_colour_of(received)) {
                BMessage picked = screen_pick_message(B_OK, *colour, {});
                app->PostMessage(&picked);
            }
            return;
        }
        // Files or not, the user started us again and expects to see us:
        // the windows come forward as for a plain second start.
        if (received.kind == LaunchRequest::Kind::open_files) {
            BMessage refs = refs_received_message(received.paths);
            app->PostMessage(&refs);
        }
        app->PostMessage(APP_ACTIVATE_WINDOWS);
    };
    LaunchOutcome launched =
        claim_or_hand_over(socket_path, request, on_request, {.serve_later = true});
    if (launched.handed_over) {
        outcome_ = Outcome::handed_over;
    } else if (launched.server) {
        server_ = std::move(launched.server);
        outcome_ = Outcome::instance;
    }
}

SingleLaunch::~SingleLaunch() = default;

void SingleLaunch::serve() {
    if (server_)
        server_->serve();
}
