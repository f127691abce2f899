// SPDX-License-Identifier: MIT
#pragma once

// Single launch: the first start of the application becomes the instance that
// listens; a later start of the same user hands its files (or a request to
// raise the window) to it and exits. Free of any GUI; the application wires
// the callback to its own message delivery.

#include "platform/launch/hand_over.h"
#include "platform/launch/launch_message.h"
#include "platform/launch/launch_server.h"
#include "platform/launch/launch_socket_path.h"

#include <memory>
#include <string>

struct LaunchOutcome {
    // Set when this start is the instance: keep it for the life of the process.
    std::unique_ptr<LaunchServer> server;
    // True when the running instance took the request: exit with 0.
    bool handed_over = false;
    // With neither, single launch is off for this start: run a window anyway.
};

// Claims socket_path, or else hands the request to the instance holding it.
// An instance that goes away between the two steps is replaced once.
[[nodiscard]] LaunchOutcome claim_or_hand_over(const std::string& socket_path,
                                               const LaunchRequest& request,
                                               LaunchServer::Callback on_request,
                                               LaunchServerOptions options = {});
