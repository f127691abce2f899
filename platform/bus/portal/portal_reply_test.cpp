// SPDX-License-Identifier: MIT
#include "platform/bus/bus_module.h"
#include "platform/bus/portal/portal_reply.h"

#include <gtest/gtest.h>

namespace {

// Pins down the portal helpers with plain values and no bus: the exact request path, the outcome
// of each kind of response, and the sentence for a failed call. Each expected text is spelled out
// in full, so rewording a reason in the code means changing it here too. The response test runs a
// table through one loop, while the others compare single calls.
TEST(PortalRequestPath, IsNamedAfterOurUniqueNameAndTheToken) {
    EXPECT_EQ(portal_request_path(":1.42", "colour_pick_7_1"),
              "/org/freedesktop/portal/desktop/request/1_42/colour_pick_7_1");
    // Every dot becomes an underscore, and only the leading colon goes.
    EXPECT_EQ(portal_request_path(":12.345.6", "t"),
              "/org/freedesktop/portal/desktop/request/12_345_6/t");
}

TEST(PortalResponse, MapsEachCodeToTheStatusAndReason) {
    const std::array<double, 3> colour{0.25, 0.5, 1.0};
    // One response and what must come of it; the first two fields go in and the last two are
    // expected out.
    struct Case {
        std::uint32_t code;
        std::optional<std::array<double, 3>> colour;
        std::uint32_t status;
        std::string reason;
    };
    // Codes 0, 1 and 2 are each tried with and without a colour, and 7 stands for the codes that
    // have no case of their own and fall to the default.
    const Case cases[] = {
        {0, colour, bus_pick_picked, ""},
        {0, std::nullopt, bus_pick_failed, "the desktop portal answered without a colour"},
        {1, std::nullopt, bus_pick_cancelled, ""},
        // A cancel carries no colour even if the results had one.
        {1, colour, bus_pick_cancelled, ""},
        {2, std::nullopt, bus_pick_failed, "the desktop portal ended the pick without a colour"},
        {2, colour, bus_pick_failed, "the desktop portal ended the pick without a colour"},
        {7, std::nullopt, bus_pick_failed, "the desktop portal ended the pick without a colour"},
    };
    for (const Case& c : cases) {
        // Adds the response code to a failure's output, since each row fails at the same lines.
        SCOPED_TRACE(c.code);
        const PortalPickOutcome outcome = outcome_of_response(c.code, c.colour);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.reason, c.reason);
        // The colour is compared only for a picked row; for the others the test makes no demand on
        // it.
        if (c.status == bus_pick_picked) {
            EXPECT_EQ(outcome.colour, colour);
        }
    }
}

TEST(PortalCallError, SaysWhyInTheUsersWords) {
    // The message "x" must not show up in the result: a known error name decides the sentence
    // alone.
    EXPECT_EQ(reason_for_call_error("org.freedesktop.DBus.Error.ServiceUnknown", "x"),
              "no desktop portal runs on the session bus");
    EXPECT_EQ(reason_for_call_error("org.freedesktop.DBus.Error.UnknownMethod", "x"),
              "the desktop portal offers no colour pick");
    EXPECT_EQ(reason_for_call_error("org.freedesktop.DBus.Error.InvalidArgs", "x"),
              "the desktop portal offers no colour pick");
    EXPECT_EQ(reason_for_call_error("org.freedesktop.DBus.Error.NoReply", "x"),
              "the desktop portal did not answer");
    EXPECT_EQ(reason_for_call_error("org.freedesktop.DBus.Error.Disconnected", ""),
              "the connection to the session bus was lost");
    // An error name that is not listed falls through to the general sentence, with the message in
    // brackets.
    EXPECT_EQ(reason_for_call_error("org.freedesktop.portal.Error.NotAllowed", "no screenshots"),
              "the desktop portal refused the pick (no screenshots)");
    EXPECT_EQ(reason_for_call_error("", ""), "the desktop portal refused the pick");
}

} // namespace
