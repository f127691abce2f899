// SPDX-License-Identifier: MIT
#include "platform/bus/portal/portal_reply.h"

#include "platform/bus/bus_module.h"

// Turns the portal's side of a pick into plain values: the object path its answer comes from, the
// outcome its response code stands for, and a sentence for a call that failed. The functions share
// no state and none calls another, so they can be used in any order. Failure is never assigned as
// a status; it is what a PortalPickOutcome starts out as.
std::string portal_request_path(std::string_view unique_name, std::string_view token) {
    std::string sender;
    for (const char c : unique_name) {
        // Skips a colon anywhere, though a unique name has only the leading one: ":1.42" gives
        // "1_42".
        if (c == ':')
            continue;
        sender += c == '.' ? '_' : c;
    }
    std::string path = "/org/freedesktop/portal/desktop/request/";
    path += sender;
    path += '/';
    path += token;
    return path;
}

PortalPickOutcome outcome_of_response(std::uint32_t response,
                                      const std::optional<std::array<double, 3>>& colour) {
    // Starts as status 2 with a zero colour and no reason, so a branch that sets only a reason
    // reports a failure.
    PortalPickOutcome outcome;
    switch (response) {
    case 0:
        if (colour) {
            outcome.status = bus_pick_picked;
            outcome.colour = *colour;
        } else {
            // Code 0 alone is not enough for a picked status: without a colour the zeroes in
            // outcome.colour would pass for black.
            outcome.reason = "the desktop portal answered without a colour";
        }
        return outcome;
    case 1:
        // Any colour passed in is ignored, and the reason stays empty.
        outcome.status = bus_pick_cancelled;
        return outcome;
    default:
        outcome.reason = "the desktop portal ended the pick without a colour";
        return outcome;
    }
}

std::string reason_for_call_error(std::string_view error_name, std::string_view message) {
    // Names are compared whole, and for the ones listed the message is dropped.
    if (error_name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        error_name == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
        error_name == "org.freedesktop.DBus.Error.Spawn.ServiceNotFound")
        return "no desktop portal runs on the session bus";
    if (error_name == "org.freedesktop.DBus.Error.UnknownMethod" ||
        error_name == "org.freedesktop.DBus.Error.UnknownInterface" ||
        error_name == "org.freedesktop.DBus.Error.UnknownObject" ||
        error_name == "org.freedesktop.DBus.Error.UnknownProperty" ||
        error_name == "org.freedesktop.DBus.Error.InvalidArgs")
        return "the desktop portal offers no colour pick";
    if (error_name == "org.freedesktop.DBus.Error.NoReply" ||
        error_name == "org.freedesktop.DBus.Error.Timeout" ||
        error_name == "org.freedesktop.DBus.Error.TimedOut")
        return "the desktop portal did not answer";
    if (error_name == "org.freedesktop.DBus.Error.Disconnected")
        return "the connection to the session bus was lost";
    std::string reason = "the desktop portal refused the pick";
    // An empty message adds no brackets, so the sentence still reads well.
    if (!message.empty()) {
        reason += " (";
        reason += message;
        reason += ')';
    }
    return reason;
}
