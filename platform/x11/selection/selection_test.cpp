// SPDX-License-Identifier: MIT
#include "platform/x11/port/xcb_port_fake.h"
#include "platform/x11/selection/selection_owner.h"
#include "platform/x11/selection/selection_requester.h"

#include <gtest/gtest.h>

namespace {

constexpr xcb_window_t root = 0x100;

// Our owner serves our requester, the fake playing the server between them.
class SelectionTest : public ::testing::Test {
protected:
    // Requests of 2 KiB: the owner sends chunks of 1 KiB.
    FakeXcbPort port = [] {
        FakeXcbPort small;
        small.max_request_bytes = 2048;
        return small;
    }();
    const Atoms atoms = Atoms::intern(port);
    SelectionOwner owner{port, atoms, root};
    std::vector<SelectionResult> results;
    SelectionRequester requester{port, atoms, root,
                                 [this](SelectionResult r) { results.push_back(std::move(r)); }};

    // Hands every queued event to both, as the display does, until none is
    // left; returns how many there were.
    int pump() {
        int count = 0;
        while (const std::optional<xcb_generic_event_t> event = port.next_event()) {
            ++count;
            if (!owner.handle_event(&*event))
                requester.handle_event(&*event);
        }
        return count;
    }
};

TEST_F(SelectionTest, APasteGetsTheTextAndColourOurClipboardHolds) {
    ASSERT_TRUE(owner.own(SelectionName::clipboard,
                          SelectionData{"#3366FF", ColourChannels{0x3333, 0x6666, 0xffff, 0xffff}},
                          10));
    requester.request(SelectionName::clipboard, 11);
    pump();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].status, TransferStatus::received);
    ASSERT_TRUE(results[0].content.colour);
    EXPECT_EQ(results[0].content.colour->green, 0x6666);
}

TEST_F(SelectionTest, TextLargerThanARequestGoesInIncrChunksToItsEnd) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += char('a' + i % 26);
    ASSERT_TRUE(owner.own(SelectionName::clipboard, SelectionData{text, std::nullopt}, 10));
    requester.request(SelectionName::clipboard, 11);
    pump();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].status, TransferStatus::received);
    ASSERT_EQ(results[0].content.texts.size(), 1U);
    EXPECT_EQ(results[0].content.texts[0], text.substr(0, kept_text_bytes));
    std::size_t chunks = 0;
    for (const FakeXcbPort::Request& r : port.calls(FakeXcbPort::Call::change_property))
        chunks += r.type == port.atom("UTF8_STRING") ? 1 : 0;
    EXPECT_EQ(chunks, 20 + 1) << "every chunk and the empty one that ends it";
    EXPECT_FALSE(owner.next_deadline()) << "over on the owner's side too";
}

TEST_F(SelectionTest, NoOwnerAndALostSelectionAreRefused) {
    requester.request(SelectionName::primary, 11);
    pump();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].status, TransferStatus::refused);

    ASSERT_TRUE(owner.own(SelectionName::clipboard, SelectionData{"x", std::nullopt}, 10));
    port.owners[port.atom("CLIPBOARD")] = 0x777; // another program took it
    xcb_selection_clear_event_t clear{};
    clear.response_type = XCB_SELECTION_CLEAR;
    clear.owner = owner.window();
    clear.selection = port.atom("CLIPBOARD");
    EXPECT_TRUE(owner.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&clear)));
    EXPECT_FALSE(owner.owns(SelectionName::clipboard));
}

} // namespace
