// SPDX-License-Identifier: MIT
#include "platform/x11/dnd/xdnd_target.h"
#include "platform/x11/port/xcb_port_fake.h"

#include <gtest/gtest.h>

namespace {

using Call = FakeXcbPort::Call;

constexpr xcb_window_t root = 0x100;
constexpr xcb_window_t window = 0x300; // ours
constexpr xcb_window_t source = 0x500; // the dragging program's

// Plays the dragging program: message() hands the target an event as if the source had sent it,
// and answer() finds what the target sent back. port and drops are declared before target because
// its constructor already uses the port and its handler fills drops.
class XdndTargetTest : public ::testing::Test {
protected:
    FakeXcbPort port;
    std::vector<XdndDrop> drops;
    XdndTarget target{port, Atoms::intern(port), root, window,
                      [this](XdndDrop drop) { drops.push_back(drop); }};

    // The four values become data words 1 to 4; word 0 is always the source's window. Returns
    // whether the target took the event.
    bool message(const char* type, std::array<std::uint32_t, 4> values) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = port.atom(type);
        m.data.data32[0] = source;
        std::copy(values.begin(), values.end(), m.data.data32 + 1);
        return target.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&m));
    }
    // Enter with up to three types in the message itself.
    void enter(std::vector<std::string_view> types) {
        // Version 5 in the top byte with bit 0 clear, so the target reads the types from the
        // message. Slots left at 0 are unused.
        std::array<std::uint32_t, 4> values{5u << 24, 0, 0, 0};
        for (std::size_t i = 0; i < types.size(); ++i)
            values[i + 1] = port.atom(types[i]);
        message("XdndEnter", values);
    }
    void position(std::int16_t x, std::int16_t y) {
        // Going through uint16_t stops a negative y from spreading its sign bits into x. (130,
        // 250) packs to 0x008200FA.
        message("XdndPosition", {0, (std::uint32_t(std::uint16_t(x)) << 16) | std::uint16_t(y), 0,
                                 port.atom("XdndActionCopy")});
    }
    // The newest message to the source of this type.
    std::optional<xcb_client_message_event_t> answer(const char* type) {
        std::optional<xcb_client_message_event_t> found;
        // Later matches overwrite earlier ones, so the newest is returned, or nothing if no such
        // message was sent.
        for (const xcb_client_message_event_t& m : port.client_messages())
            if (m.window == source && m.type == port.atom(type))
                found = m;
        return found;
    }
};

TEST_F(XdndTargetTest, ADropOfATypeWeTakeIsFetchedDeliveredAndAccepted) {
    const auto aware = port.properties.at({window, port.atom("XdndAware")});
    // The 32-bit number 5 as a little-endian host stores it. The length is given because the
    // string holds NUL bytes.
    EXPECT_EQ(aware.value, std::string("\x05\0\0\0", 4));
    target.set_window_origin(100, 200);
    // Only the second type is one the target takes, so the first must be passed over without
    // refusing the drag.
    enter({"image/png", "text/plain"});
    position(130, 250);
    const auto status = answer("XdndStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->data.data32[1] & 1, 1U) << "accepts";
    EXPECT_EQ(status->data.data32[4], port.atom("XdndActionCopy"));

    // 42 lands in data word 2, the drop's timestamp, which the target passes on in its selection
    // request.
    message("XdndDrop", {0, 42, 0, 0});
    const auto convert = port.calls(Call::convert_selection);
    ASSERT_EQ(convert.size(), 1U);
    EXPECT_EQ(convert[0].atom, port.atom("XdndSelection"));
    EXPECT_EQ(convert[0].type, port.atom("text/plain"));
    // The source's owner answers on the transfer's window.
    const xcb_window_t requestor = convert[0].window;
    // The data must be on the requestor window before the notify event, because the target fetches
    // it while handling that event.
    port.properties[{requestor, port.atom("XdndDropData")}] = {port.atom("text/plain"), 8, "#abc"};
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.requestor = requestor;
    notify.property = port.atom("XdndDropData");
    EXPECT_TRUE(target.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&notify)));

    ASSERT_EQ(drops.size(), 1U);
    EXPECT_EQ(drops[0].content.texts, std::vector<std::string>{"#abc"});
    // The root position minus the origin: 130 - 100 = 30, and 250 - 200 = 50 for y.
    EXPECT_EQ(drops[0].x, 30);
    EXPECT_EQ(drops[0].y, 50);
    const auto finished = answer("XdndFinished");
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->data.data32[1] & 1, 1U);
    // The transfer's window must go with the transfer, or each drop would leave one behind.
    EXPECT_FALSE(port.alive(requestor));
}

TEST_F(XdndTargetTest, ADropOfNothingWeTakeIsRefusedWithoutAskingForIt) {
    // More than three types: the list is in XdndTypeList.
    const std::uint32_t types[] = {port.atom("image/png"), port.atom("text/html"),
                                   port.atom("video/mp4"), port.atom("audio/ogg")};
    port.properties[{source, port.atom("XdndTypeList")}] = {
        XCB_ATOM_ATOM, 32, std::string(reinterpret_cast<const char*>(types), sizeof types)};
    // Bit 0 sends the target to the property, and the three slots in the message stay empty.
    message("XdndEnter", {(5u << 24) | 1u, 0, 0, 0});
    position(10, 10);
    ASSERT_TRUE(answer("XdndStatus"));
    EXPECT_EQ(answer("XdndStatus")->data.data32[1] & 1, 0U);
    message("XdndDrop", {0, 42, 0, 0});
    // The refusal has to come from the offered types alone, without the data being requested.
    EXPECT_TRUE(port.calls(Call::convert_selection).empty());
    ASSERT_TRUE(answer("XdndFinished"));
    EXPECT_EQ(answer("XdndFinished")->data.data32[1] & 1, 0U);
    EXPECT_TRUE(drops.empty());

    // A later drag whose longer list holds a type we take is accepted.
    const std::uint32_t more[] = {port.atom("video/mp4"), port.atom("text/uri-list")};
    // Appends to the four atoms already there, making six with text/uri-list last, so the match is
    // found only if the list is searched to its end.
    port.properties[{source, port.atom("XdndTypeList")}].value +=
        std::string(reinterpret_cast<const char*>(more), sizeof more);
    // The refused drop was finished and reset, so a new enter starts afresh on the same target.
    message("XdndEnter", {(5u << 24) | 1u, 0, 0, 0});
    position(10, 10);
    EXPECT_EQ(answer("XdndStatus")->data.data32[1] & 1, 1U);
}

} // namespace
