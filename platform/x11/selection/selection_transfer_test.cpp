// SPDX-License-Identifier: MIT
#include "platform/x11/port/xcb_port_fake.h"
#include "platform/x11/selection/selection_transfer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Call = FakeXcbPort::Call;

constexpr xcb_window_t root = 0x100;

class TransferTest : public ::testing::Test {
protected:
    // A read of CLIPBOARD as UTF8_STRING, started at t0; `take` is handed
    // the bytes instead of the result keeping them.
    std::unique_ptr<SelectionTransfer> start(std::function<bool(std::string_view)> take = nullptr) {
        SelectionTransfer::Request request;
        request.take = std::move(take);
        request.selection = port.atom("CLIPBOARD");
        request.target = port.atom("UTF8_STRING");
        request.property = property;
        request.incr = port.atom("INCR");
        request.until = Clock::now() + std::chrono::minutes(1);
        auto transfer = std::make_unique<SelectionTransfer>(port, root, request, t0);
        window = port.calls(Call::create_window).back().window;
        return transfer;
    }

    // The owner's answer: the reply is in the property (or there is none).
    bool notify(SelectionTransfer& transfer, xcb_atom_t in, Clock::time_point at = t0) {
        xcb_selection_notify_event_t event{};
        event.response_type = XCB_SELECTION_NOTIFY;
        event.requestor = window;
        event.property = in;
        return transfer.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&event), at);
    }

    // The owner writes the property, as a chunk of an INCR transfer.
    void write(SelectionTransfer& transfer, const std::string& bytes, xcb_atom_t type,
               Clock::time_point at) {
        port.properties[{window, property}] = {type, 8, bytes};
        new_value(transfer, at);
    }

    // The notice of a new value in the property.
    void new_value(SelectionTransfer& transfer, Clock::time_point at) {
        xcb_property_notify_event_t event{};
        event.response_type = XCB_PROPERTY_NOTIFY;
        event.window = window;
        event.atom = property;
        event.state = XCB_PROPERTY_NEW_VALUE;
        transfer.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&event), at);
    }

    static inline const Clock::time_point t0 = Clock::now();
    FakeXcbPort port;
    const xcb_atom_t property = port.atom("SWATCHWELL_SELECTION");
    xcb_window_t window = XCB_WINDOW_NONE;
};

TEST_F(TransferTest, AWholeReplyIsReadFromTheTransfersOwnWindowWhichThenGoes) {
    auto transfer = start();
    const auto convert = port.calls(Call::convert_selection);
    ASSERT_EQ(convert.size(), 1U);
    EXPECT_EQ(convert[0].window, window);
    EXPECT_EQ(convert[0].atom, port.atom("CLIPBOARD"));
    EXPECT_EQ(convert[0].type, port.atom("UTF8_STRING"));

    port.properties[{window, property}] = {port.atom("UTF8_STRING"), 8, "#ff8000"};
    const xcb_window_t ours = window;
    window = 0x999;
    EXPECT_FALSE(notify(*transfer, property)) << "another window's answer";
    window = ours;
    EXPECT_TRUE(notify(*transfer, property));
    ASSERT_TRUE(transfer->finished());
    const SelectionTransfer::Result result = transfer->take_result();
    EXPECT_EQ(result.status, TransferStatus::received);
    EXPECT_EQ(result.bytes, "#ff8000");
    EXPECT_EQ(result.type, port.atom("UTF8_STRING"));
    EXPECT_FALSE(port.properties.contains({window, property})) << "read and deleted";
    EXPECT_FALSE(port.alive(window));
}

TEST_F(TransferTest, AnOwnerThatCannotConvertRefusesAndOneThatNeverAnswersTimesOut) {
    auto refused = start();
    notify(*refused, XCB_ATOM_NONE);
    ASSERT_TRUE(refused->finished());
    EXPECT_EQ(refused->take_result().status, TransferStatus::refused);

    auto silent = start();
    silent->on_deadline(silent->deadline() - std::chrono::milliseconds(1));
    EXPECT_FALSE(silent->finished());
    silent->on_deadline(silent->deadline());
    ASSERT_TRUE(silent->finished());
    EXPECT_EQ(silent->take_result().status, TransferStatus::timed_out);
    EXPECT_FALSE(port.alive(window));
}

TEST_F(TransferTest, EachIncrChunkRenewsTheStepDeadline) {
    auto transfer = start();
    const std::uint32_t announced = 6;
    port.properties[{window, property}] = {
        port.atom("INCR"), 32, std::string(reinterpret_cast<const char*>(&announced), 4)};
    notify(*transfer, property);
    EXPECT_FALSE(port.properties.contains({window, property}))
        << "deleted: the first chunk, please";
    // Each chunk comes most of a step after the one before: in time for a
    // renewed deadline, too late for the first.
    const auto gap = transfer_step_timeout - std::chrono::milliseconds(100);
    Clock::time_point at = t0;
    for (const std::string chunk : {"abc", "def", ""}) {
        at += gap;
        transfer->on_deadline(at);
        ASSERT_FALSE(transfer->finished()) << "timed out before '" << chunk << "'";
        write(*transfer, chunk, port.atom("UTF8_STRING"), at);
        EXPECT_FALSE(port.properties.contains({window, property}));
    }
    ASSERT_TRUE(transfer->finished());
    const SelectionTransfer::Result result = transfer->take_result();
    EXPECT_EQ(result.status, TransferStatus::received);
    EXPECT_EQ(result.bytes, "abcdef");
}

// A chunk larger than one read reaches a reader that wants all of it in
// order, a piece at a time, and is deleted once read to its end.
TEST_F(TransferTest, AChunkLargerThanAReadIsHandedOnInOrderAndThenDeleted) {
    std::string taken;
    std::size_t largest = 0;
    auto transfer = start([&](std::string_view bytes) {
        taken.append(bytes);
        largest = std::max(largest, bytes.size());
        return true;
    });
    const std::uint32_t announced = 0;
    port.properties[{window, property}] = {
        port.atom("INCR"), 32, std::string(reinterpret_cast<const char*>(&announced), 4)};
    notify(*transfer, property);
    std::string chunk;
    for (int i = 0; chunk.size() < 200'003; ++i)
        chunk += std::to_string(i) + ' ';
    chunk.resize(200'003);
    write(*transfer, chunk, port.atom("UTF8_STRING"), t0);
    EXPECT_FALSE(port.properties.contains({window, property})) << "deleted: the next, please";
    EXPECT_LT(largest, chunk.size());
    write(*transfer, "", port.atom("UTF8_STRING"), t0);
    ASSERT_TRUE(transfer->finished());
    EXPECT_EQ(transfer->take_result().status, TransferStatus::received);
    EXPECT_EQ(taken, chunk);
}

// The first read of a chunk tells its size: one over the bound is refused
// without reading more of it, also where every byte would be kept.
TEST_F(TransferTest, AChunkOverTheBoundIsRefusedAfterItsFirstRead) {
    auto transfer = start();
    const std::uint32_t announced = 0;
    port.properties[{window, property}] = {
        port.atom("INCR"), 32, std::string(reinterpret_cast<const char*>(&announced), 4)};
    notify(*transfer, property);
    const std::size_t reads = port.calls(Call::get_property).size();
    write(*transfer, std::string(max_transfer_bytes + 1, 'x'), port.atom("UTF8_STRING"), t0);
    ASSERT_TRUE(transfer->finished());
    EXPECT_EQ(transfer->take_result().status, TransferStatus::too_large);
    EXPECT_EQ(port.calls(Call::get_property).size(), reads + 1);
}

// A reader that has all it wants still counts the rest against the limit,
// also when the owner writes a chunk as a Replace and an Append and the
// Append lands while the chunk is being read (it is larger than a read) or
// right after it was read whole: that part must neither be deleted unread
// nor escape the count.
TEST_F(TransferTest, AChunkNoLongerWantedIsCountedWithWhatTheOwnerAppendsMeanwhile) {
    struct Case {
        const char* name;
        std::vector<std::size_t> chunks; // sizes after "abc"; the Append follows the last
    };
    const Case cases[] = {
        {"while read", {max_transfer_bytes - 3}},
        {"after a whole read", {max_transfer_bytes - 103, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string taken;
        auto transfer = start([&](std::string_view bytes) {
            taken.append(bytes);
            return false;
        });
        const std::uint32_t announced = 0;
        port.properties[{window, property}] = {
            port.atom("INCR"), 32, std::string(reinterpret_cast<const char*>(&announced), 4)};
        notify(*transfer, property);
        const xcb_atom_t utf8 = port.atom("UTF8_STRING");
        write(*transfer, "abc", utf8, t0);
        EXPECT_EQ(taken, "abc");

        // Up to the limit exactly so far; the appended part takes it over.
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            if (i + 1 == c.chunks.size())
                port.after_get_property = [&] {
                    const std::string rest = "fg";
                    port.change_property(XCB_PROP_MODE_APPEND, window, property, utf8, 8,
                                         static_cast<std::uint32_t>(rest.size()), rest.data());
                };
            ASSERT_FALSE(transfer->finished());
            write(*transfer, std::string(c.chunks[i], 'd'), utf8, t0);
        }
        new_value(*transfer, t0); // the Append's own notice
        if (!transfer->finished())
            write(*transfer, "", utf8, t0);
        ASSERT_TRUE(transfer->finished());
        EXPECT_EQ(transfer->take_result().status, TransferStatus::too_large);
        EXPECT_EQ(taken, "abc");
    }
}

} // namespace
