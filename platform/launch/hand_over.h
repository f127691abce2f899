// SPDX-License-Identifier: MIT
#pragma once

// A later start's end of the single-launch channel.

#include "platform/launch/launch_message.h"

#include <chrono>
#include <string>

enum class HandOver {
    delivered,   // the running instance acknowledged the request
    no_instance, // nobody listens at the path (none, or one that crashed)
    failed,      // an instance may be there but did not take the request
};

// Sends the request to the instance listening at socket_path, if it belongs
// to the same user, and waits up to timeout for each step and the reply.
[[nodiscard]] HandOver hand_over(const std::string& socket_path, const LaunchRequest& request,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
