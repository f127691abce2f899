// SPDX-License-Identifier: MIT
#include "platform/display/display_driver.h"
#include "platform/display/portal_pick_relay.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <thread>

namespace {

// Checks the relay that carries a desktop portal's colour pick to the display thread, from the
// conversion of one channel up to the ending of a pick. The first tests call the two pure
// conversion functions directly. The fixture tests join two fakes: a module that stores each
// pick's callback and context, and a sink that queues posted work until run(). A test therefore
// starts a pick, answers it from another thread, then calls run() and looks at what ended. The
// stored picks are global, so the fixture empties them before each test.
TEST(PortalChannel, RoundsToTheNearestByteAndClamps) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::optional<uint8> byte;
    };
    // 0.5 * 255 is 127.5, which lround takes away from zero to 128. Infinities clamp like other
    // out-of-range values, but NaN passes through no clamp and needs its own test, hence the empty
    // optional.
    const Case cases[] = {
        {0.0, 0},         {1.0, 255}, {18.0 / 255, 18}, {0.5, 128}, // 127.5 rounds up
        {0.499 / 255, 0},                                           // below half a step
        {0.501 / 255, 1},                                           // above it
        {-0.2, 0},                                                  // out of range: clamped
        {1.7, 255},       {inf, 255}, {-inf, 0},        {nan, std::nullopt}, // refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(portal_channel(c.value), c.byte);
    }
}

TEST(PortalPickEnd, IsWhatAPickedPixelWouldBe) {
    const PortalPickEnd picked =
        portal_pick_end(bus_pick_picked, 18.0 / 255, 52.0 / 255, 86.0 / 255, "");
    EXPECT_EQ(picked.status, B_OK);
    EXPECT_EQ(picked.colour, (rgb_color{0x12, 0x34, 0x56, 255}));

    // One bad channel is enough to refuse the whole colour, though the other two convert.
    const PortalPickEnd not_a_colour = portal_pick_end(bus_pick_picked, 0.5, std::nan(""), 0.5, "");
    EXPECT_EQ(not_a_colour.status, B_ERROR);
    EXPECT_EQ(not_a_colour.reason, "the desktop portal's colour was not a colour");

    EXPECT_EQ(portal_pick_end(bus_pick_cancelled, 0, 0, 0, nullptr).status, B_CANCELED);

    const PortalPickEnd failed = portal_pick_end(bus_pick_failed, 0, 0, 0, "no bus");
    EXPECT_EQ(failed.status, B_ERROR);
    EXPECT_EQ(failed.reason, "no bus");
    // A null reason and an empty one both fall back to the fixed text, so the reason is never read
    // through a null pointer.
    EXPECT_EQ(portal_pick_end(bus_pick_failed, 0, 0, 0, nullptr).reason,
              "the desktop portal failed");
    EXPECT_EQ(portal_pick_end(9, 0, 0, 0, "").status, B_ERROR);
}

// The display thread is the test's: posted work waits until run().
struct Sink : DisplaySink {
    struct Ended {
        status_t status;
        rgb_color colour;
        std::string reason;
    };
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::vector<Ended> ended;

    void run() {
        std::vector<std::function<void()>> batch;
        {
            // The lock covers only the swap. An answer holds the relay's mutex while it posts and
            // so takes this one second; posted work takes the relay's mutex itself, so running it
            // under this lock would take the two in the opposite order and could deadlock.
            std::lock_guard guard(mutex);
            batch.swap(posted);
        }
        for (const auto& work : batch)
            work();
    }
    void post_to_display_thread(std::function<void()> work) override {
        std::lock_guard guard(mutex);
        posted.push_back(std::move(work));
    }
    void pick_ended(status_t status, rgb_color colour, const std::string& reason) override {
        ended.push_back({status, colour, reason});
    }
    void pointer(SurfaceId, PointerEvent) override {}
    void key_pressed(SurfaceId, BMessage) override {}
    void device_key(SurfaceId, DeviceKey, std::optional<BMessage>) override {}
    void pick_resting(rgb_color) override {}
    void clipboard_lost(ClipboardName) override {}
    void focus(SurfaceId, bool) override {}
    void moved(SurfaceId, BPoint) override {}
    void placed(SurfaceId, BPoint) override {}
    void close_asked(SurfaceId) override {}
    void destroyed(SurfaceId) override {}
    void dropped(SurfaceId, DisplayDrop) override {}
    void clipboard_arrived(ClipboardName, ClipboardRead) override {}
    void connection_lost() override {}
    void accessibility_bus(const std::string&) override {}
};

// A module that keeps each pick's callback for the test to answer.
struct Asked {
    std::string parent;
    bus_pick_done done = nullptr;
    // The relay's heap ticket, which the callback frees: answer each pick exactly once, or it
    // leaks or is used after being freed.
    void* context = nullptr;
};
std::vector<Asked> asked;

void keep_pick(const char* parent, bus_pick_done done, void* context) {
    asked.push_back({parent, done, context});
}

const bus_module fake_module{bus_module_abi_version,
                             keep_pick,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr};

// As the module does: from a thread of its own.
void answer(const Asked& pick, std::uint32_t status, double value, const char* reason = "") {
    // The join lets the lambda capture by reference and lets the test read the sink without a lock
    // afterwards.
    std::thread([&] { pick.done(pick.context, status, value, value, value, reason); }).join();
}

class PortalPickRelayTest : public testing::Test {
protected:
    PortalPickRelayTest() { asked.clear(); }
    Sink sink;
};

} // namespace

TEST_F(PortalPickRelayTest, TheAnswerEndsThePickOnTheDisplayThreadOnce) {
    PortalPickRelay relay(sink);
    relay.start(fake_module, "x11:1a00003");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].parent, "x11:1a00003");
    answer(asked[0], bus_pick_picked, 1.0);
    EXPECT_TRUE(sink.ended.empty()) << "not on the module's thread";
    sink.run();
    ASSERT_EQ(sink.ended.size(), 1u);
    EXPECT_EQ(sink.ended[0].status, B_OK);
    EXPECT_EQ(sink.ended[0].colour, (rgb_color{255, 255, 255, 255}));
}

TEST_F(PortalPickRelayTest, AnAbandonedPicksLateAnswerEndsNothingButTheNextPickIsAnswered) {
    PortalPickRelay relay(sink);
    relay.start(fake_module, "");
    relay.abandon();
    // The answer is still posted; its work does nothing because abandon() set the current pick to
    // 0, which no longer matches pick 1.
    answer(asked[0], bus_pick_picked, 0.0);
    sink.run();
    EXPECT_TRUE(sink.ended.empty());
    relay.start(fake_module, "");
    ASSERT_EQ(asked.size(), 2u);
    answer(asked[1], bus_pick_failed, 0.0, "the desktop portal left the session bus");
    sink.run();
    ASSERT_EQ(sink.ended.size(), 1u);
    EXPECT_EQ(sink.ended[0].status, B_ERROR);
    EXPECT_EQ(sink.ended[0].reason, "the desktop portal left the session bus");
}

TEST_F(PortalPickRelayTest, AnswersAfterTheRelayIsGoneReachNoSink) {
    {
        PortalPickRelay relay(sink);
        relay.start(fake_module, "");
        relay.start(fake_module, "");
        answer(asked[0], bus_pick_cancelled, 0.0); // posted before the end, run after it
    }
    answer(asked[1], bus_pick_picked, 0.5);
    // Only the first answer was queued: the second found the sink pointer already cleared and
    // returned before posting.
    EXPECT_EQ(sink.posted.size(), 1u);
    // The queued work outlives the relay because it shares ownership of the state, where it finds
    // no sink.
    sink.run();
    EXPECT_TRUE(sink.ended.empty());
}
