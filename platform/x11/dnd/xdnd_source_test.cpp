// SPDX-License-Identifier: MIT
#include "platform/x11/dnd/xdnd_source.h"
#include "platform/x11/port/xcb_port_fake.h"

#include <gtest/gtest.h>

namespace {

// Drives an XdndSource against a fake X port, with the test playing the program under the pointer.
// Each parameterised case runs one whole drag: begin, motion over an aware window, an XdndStatus
// answer, release and, where a drop went out, an XdndFinished answer. The outcome handed to the
// callback is then compared with the case. A separate test covers windows that must not become
// targets.
constexpr xcb_window_t root = 0x100;
constexpr xcb_window_t own = 0x300;    // the application's own top-level
constexpr xcb_window_t target = 0x400; // another program's, XdndAware

struct DragCase {
    const char* name;
    std::uint32_t version; // the target's XdndAware
    bool status_accepts;   // XdndStatus bit 0
    bool finished_accepts; // XdndFinished bit 0 (version 5 only)
    bool drop_sent;
    DragOutcome outcome;
};

class XdndSourceTest : public ::testing::TestWithParam<DragCase> {
protected:
    std::optional<DragOutcome> outcome;
    FakeXcbPort port;

    // Stores the version as the four raw bytes of a format 32 property. It has to be in place
    // before the motion that should find the window.
    void aware(xcb_window_t window, std::uint32_t version) {
        port.properties[{window, port.atom("XdndAware")}] = {
            XCB_ATOM_ATOM, 32, std::string(reinterpret_cast<const char*>(&version), 4)};
    }

    // What the source sent the target, by message type name.
    std::vector<std::string> sent() {
        std::vector<std::string> names;
        // Walking the messages in the outer loop keeps the names in sending order, so back() is
        // the newest one.
        for (const xcb_client_message_event_t& m : port.client_messages())
            for (const char* name : {"XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop"})
                if (m.type == port.atom(name) && m.window == target)
                    names.push_back(name);
        return names;
    }

    // The target's answer, to the window the source's messages came from.
    void answer(XdndSource& source, const char* type, bool accepts) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        // The first data word of an XDND message names the sender's window. At least one message
        // must have been sent before this, since back() needs an element.
        m.window = port.client_messages().back().data.data32[0];
        m.type = port.atom(type);
        m.data.data32[0] = target;
        m.data.data32[1] = accepts ? 1 : 0;
        EXPECT_TRUE(source.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&m)));
    }
};

TEST_P(XdndSourceTest, TheDropEndsAsTheTargetsAnswersSay) {
    const DragCase& c = GetParam();
    port.children[root] = target;
    aware(target, c.version);
    // outcome stays empty until the callback runs, so whether it holds a value also tells whether
    // the drag has ended.
    XdndSource source(port, Atoms::intern(port), root, own, [&](DragOutcome o) { outcome = o; });
    ASSERT_TRUE(source.begin(SelectionData{"#3366FF", std::nullopt}, 10));
    source.motion(50, 60, 11);
    EXPECT_EQ(source.target(), target);
    EXPECT_EQ(sent(), (std::vector<std::string>{"XdndEnter", "XdndPosition"}));

    // The answer must come before the release: the release turns an accepting status into XdndDrop
    // and a refusing one into XdndLeave.
    answer(source, "XdndStatus", c.status_accepts);
    source.release(12);
    EXPECT_EQ(sent().back(), c.drop_sent ? "XdndDrop" : "XdndLeave");
    if (c.drop_sent) {
        EXPECT_FALSE(outcome) << "the drop waits for XdndFinished";
        answer(source, "XdndFinished", c.finished_accepts);
    }
    // After a refusing status the release alone must have set this, as no XdndFinished is sent in
    // that case.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, c.outcome);
    EXPECT_FALSE(source.active());
    EXPECT_EQ(port.selection_owner(port.atom("XdndSelection")), xcb_window_t{XCB_WINDOW_NONE})
        << "XdndSelection let go";
}

// StatusRefuses never gets as far as its finished_accepts value. The last two rows send the same
// answers and differ only in version: the cleared XdndFinished bit means refused at version 5 but
// is ignored at 4, so that drop counts as dropped.
INSTANTIATE_TEST_SUITE_P(
    Answers, XdndSourceTest,
    ::testing::Values(DragCase{"StatusRefuses", 5, false, true, false, DragOutcome::refused},
                      DragCase{"TakenWhole", 5, true, true, true, DragOutcome::dropped},
                      DragCase{"FinishedRefuses", 5, true, false, true, DragOutcome::refused},
                      DragCase{"OldTargetHasNoFinishedFlag", 4, true, false, true,
                               DragOutcome::dropped}),
    [](const ::testing::TestParamInfo<DragCase>& param) { return std::string(param.param.name); });

TEST(XdndSource, OurOwnWindowAndWindowsNotXdndAwareAreNoTargets) {
    FakeXcbPort port;
    std::optional<DragOutcome> outcome;
    XdndSource source(port, Atoms::intern(port), root, own, [&](DragOutcome o) { outcome = o; });
    ASSERT_TRUE(source.begin(SelectionData{"#3366FF", std::nullopt}, 10));
    port.children[root] = own;
    source.motion(5, 5, 11);
    EXPECT_EQ(source.target(), xcb_window_t{XCB_WINDOW_NONE});
    port.children[root] = target; // no XdndAware, no children
    source.motion(5, 5, 12);
    EXPECT_EQ(source.target(), xcb_window_t{XCB_WINDOW_NONE});
    EXPECT_TRUE(port.client_messages().empty());
    // With no target there is nobody to wait for, so the release itself reports the refusal.
    source.release(13);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, DragOutcome::refused);
}

} // namespace
