// SPDX-License-Identifier: MIT
#include "platform/launch/launch_channel.h"

#include <cstdio>

LaunchOutcome claim_or_hand_over(const std::string& socket_path, const LaunchRequest& request,
                                 LaunchServer::Callback on_request, LaunchServerOptions options) {
    LaunchOutcome outcome;
    if (socket_path.empty())
        return outcome;
    for (int attempt = 0; attempt < 2; ++attempt) {
        outcome.server = LaunchServer::claim(socket_path, on_request, options);
        if (outcome.server)
            return outcome;
        const HandOver result = hand_over(socket_path, request);
        if (result == HandOver::delivered) {
            outcome.handed_over = true;
            return outcome;
        }
        if (result == HandOver::failed) {
            // An instance holds the socket but did not take the request (hung,
            // or another user's): say why this start opens a window of its own.
            std::printf("Single launch off: the running instance did not answer at %s\n",
                        socket_path.c_str());
            return outcome;
        }
    }
    return outcome;
}
