// SPDX-License-Identifier: MIT
#pragma once

// The desktop portal's colour pick, in plain values: where its answer will
// come from and what an answer or an error means for the pick. No D-Bus here,
// so these are tested without a bus.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the module hands back for one pick (see bus_pick_done).
struct PortalPickOutcome {
    std::uint32_t status = 2; // bus_pick_status
    std::array<double, 3> colour{};
    std::string reason;
};

// The Request object the portal makes for our call: named after our unique
// name (":1.42" → "1_42") and the handle_token we gave it.
std::string portal_request_path(std::string_view unique_name, std::string_view token);

// The Request's Response: 0 with the "color" result, 1 cancelled by the
// user, 2 (or anything else) ended another way. colour is unset when the
// results held no (ddd) "color".
PortalPickOutcome outcome_of_response(std::uint32_t response,
                                      const std::optional<std::array<double, 3>>& colour);

// Why a call to the portal failed, from the D-Bus error's name and message.
std::string reason_for_call_error(std::string_view error_name, std::string_view message);
