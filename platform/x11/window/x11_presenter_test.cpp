// SPDX-License-Identifier: MIT
#include "platform/x11/port/xcb_port_fake.h"
#include "platform/x11/window/x11_presenter.h"

#include <gtest/gtest.h>

namespace {

using Call = FakeXcbPort::Call;

constexpr xcb_window_t window = 0x300;

// One uint32 per pixel with no row padding. The width is widened before the multiplication, so the
// product is not computed in int.
std::shared_ptr<DisplayFrame> frame(int32 width, int32 height, uint32 colour) {
    auto f = std::make_shared<DisplayFrame>();
    f->width = width;
    f->height = height;
    f->pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return f;
}

class PresenterTest : public ::testing::Test {
protected:
    // The presenter keeps a reference to this port, so each test builds its presenter as a local,
    // which is gone before the fixture is.
    FakeXcbPort port;
    int shown = 0;

    std::function<void()> count() {
        return [this] { ++shown; };
    }
    // The server is done reading the segment of the newest shared put.
    bool complete(X11Presenter& presenter, xcb_window_t drawable = window) {
        // Needs at least one recorded shared put, since back() on an empty list is undefined. The
        // segment id is copied from the start of that put's recorded data, so the event names the
        // segment the presenter really used.
        const auto puts = port.calls(Call::shm_put_image);
        xcb_shm_completion_event_t done{};
        done.response_type = port.shm->completion_event;
        done.drawable = drawable;
        std::memcpy(&done.shmseg, puts.back().data.data(), sizeof done.shmseg);
        return presenter.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&done));
    }
};

TEST_F(PresenterTest, ASharedFrameIsShownOnlyOnceTheServerHasReadItAndTheNextWaitsForThat) {
    X11Presenter presenter(port, window, true);
    presenter.present(frame(40, 30, 0xffff0000), count());
    ASSERT_EQ(port.calls(Call::shm_put_image).size(), 1U);
    EXPECT_EQ(shown, 0) << "the server may still be reading the segment";
    EXPECT_FALSE(presenter.idle());

    // Written into the segment now, it would tear the frame being read.
    presenter.present(frame(40, 30, 0xff00ff00), count());
    presenter.present(frame(40, 30, 0xff0000ff), count());
    EXPECT_EQ(port.calls(Call::shm_put_image).size(), 1U);
    // The segment id is the right one here; the foreign drawable alone must leave the event
    // unconsumed and the wait in place.
    EXPECT_FALSE(complete(presenter, 0x999)) << "another window's completion";
    EXPECT_EQ(shown, 0);

    EXPECT_TRUE(complete(presenter));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(port.calls(Call::shm_put_image).size(), 2U) << "the newest of the waiting frames";
    EXPECT_TRUE(complete(presenter));
    // Two frames waited but one put served both: the replaced frame's callback runs along with the
    // newest one's, taking the count from 1 to 3.
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(presenter.idle());
    EXPECT_TRUE(port.calls(Call::put_image).empty());
}

TEST_F(PresenterTest, AFailedSharedPutEndsTheWaitLikeItsCompletion) {
    X11Presenter presenter(port, window, true);
    presenter.present(frame(8, 8, 0xff123456), count());
    xcb_generic_error_t error{};
    // In the X protocol a response type of 0 marks an error.
    error.response_type = 0;
    error.major_code = port.shm->major_opcode;
    error.sequence = static_cast<uint16_t>(port.sequence + 1); // not our put
    EXPECT_FALSE(presenter.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&error)));
    // Events carry only the low 16 bits of a request's number, hence the cast.
    error.sequence = static_cast<uint16_t>(port.sequence);
    EXPECT_TRUE(presenter.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&error)));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(presenter.idle());
}

TEST_F(PresenterTest, WithoutSharedMemoryFramesGoInBandsThatFitARequest) {
    port.refuse_shm = true;             // a server on another machine
    port.max_request_bytes = 24 + 4000; // ten rows of 100 pixels
    X11Presenter presenter(port, window, true);
    presenter.present(frame(100, 25, 0xff808080), count());
    EXPECT_EQ(shown, 1) << "shown at once: nothing to wait for";
    const auto puts = port.calls(Call::put_image);
    // A row is 100 * 4 = 400 bytes, so 4000 bytes hold ten rows and 25 rows go as 10, 10 and 5.
    // The recorded type field carries the band's row count.
    ASSERT_EQ(puts.size(), 3U);
    EXPECT_EQ(puts[0].type, 10U);
    EXPECT_EQ(puts[2].type, 5U);
    EXPECT_EQ(puts[2].data.size(), 5U * 100 * 4);
    EXPECT_TRUE(port.calls(Call::shm_put_image).empty());
    EXPECT_TRUE(presenter.idle());
}

} // namespace
