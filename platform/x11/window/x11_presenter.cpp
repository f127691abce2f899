// SPDX-License-Identifier: MIT
#include "platform/x11/window/x11_presenter.h"

#include <algorithm>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// A frame the server may not keep waiting for: after this a put in flight is
// taken as done, so a window never waits for good on a lost completion.
constexpr std::chrono::seconds completion_patience{1};

// Sizes must fit X's signed 16-bit coordinates, and there must be a word for each pixel: a 2 by 2
// frame with three words is refused. Extra words are allowed.
bool valid_frame(const DisplayFrame& frame) {
    return frame.width > 0 && frame.height > 0 && frame.width <= 32767 && frame.height <= 32767 &&
           frame.words().size() >= static_cast<std::size_t>(frame.width) * frame.height;
}

} // namespace

// Owns both ends of one shared segment: the server's attachment and our mapping.
struct X11Presenter::SharedSegment {
    XcbPort* port = nullptr;
    xcb_shm_seg_t id = 0;
    void* memory = nullptr;
    std::size_t size = 0;
    uint8_t completion_event = 0;
    uint8_t major_opcode = 0;

    // May run on a half-built segment, so each end is released only if it was obtained. The port
    // must outlive it.
    ~SharedSegment() {
        if (id != 0)
            port->shm_detach(id);
        if (memory != nullptr)
            shmdt(memory);
    }
};

X11Presenter::X11Presenter(XcbPort& port, xcb_window_t window, bool try_shm)
    : port_(port), window_(window), try_shm_(try_shm) {
    gc_ = port_.create_gc(window_);
}

// The callbacks run first, while the members they may reach still exist; then the segment and the
// graphics context go back through the port.
X11Presenter::~X11Presenter() {
    abandon();
    shm_.reset();
    port_.free_gc(gc_);
}

// Keeps one shared put in flight at most, because the server reads the segment until it reports
// completion and a new copy would change the picture under it. A null or invalid frame draws again
// what is already held.
void X11Presenter::present(std::shared_ptr<const DisplayFrame> frame,
                           std::function<void()> presented) {
    if (frame && valid_frame(*frame))
        newest_ = std::move(frame);
    // Frames that come meanwhile replace one another. With A in flight, B and then C arrive: only
    // C is put after A, and the callbacks of both B and C wait for that put.
    if (in_flight_) {
        repaint_waiting_ = true;
        waiting_done_.push_back(std::move(presented));
        return;
    }
    in_flight_done_.push_back(std::move(presented));
    put_newest();
    // Nothing is in flight after plain requests, which carry their pixels with them, or when there
    // was nothing to draw. No completion will come, so the callbacks run now.
    if (!in_flight_)
        finish_in_flight();
}

// Stores the frame without drawing it and answers at once; the next put or repaint shows it.
void X11Presenter::hold(std::shared_ptr<const DisplayFrame> frame,
                        std::function<void()> presented) {
    if (frame && valid_frame(*frame))
        newest_ = std::move(frame);
    if (presented)
        presented();
}

void X11Presenter::repaint() {
    present(nullptr, [] {});
}

// Makes the segment ahead of the first frame. One that exists is left alone whatever its size, as
// put_shared replaces it when a frame does not fit.
void X11Presenter::prepare(int32 width, int32 height) {
    if (!try_shm_ || width <= 0 || height <= 0 || width > 32767 || height > 32767 || shm_)
        return;
    make_segment(static_cast<std::size_t>(width) * height * sizeof(uint32));
}

bool X11Presenter::drawn_after(uint16_t sequence) const {
    // Sequence numbers wrap at 16 bits, so the distance is taken modulo 65536. A put at 2 against
    // an expose at 65534 gives 4, which is later; a put at 10 against 12 gives 65534, which is
    // earlier. Equal numbers mean the expose came after the put was handled, so it needs a
    // repaint.
    const auto ahead = static_cast<uint16_t>(last_put_sequence_ - sequence);
    return has_put_ && ahead != 0 && ahead < 0x8000;
}

void X11Presenter::put_newest() {
    if (newest_) {
        if (put_shared(*newest_)) {
            // The segment holds the picture now: one copy fewer in memory.
            shm_width_ = newest_->width;
            shm_height_ = newest_->height;
            newest_.reset();
            return;
        }
        // The frame is kept in this case, since no segment holds a copy to repaint from.
        put_with_requests(*newest_);
        return;
    }
    // A width of 0 means the segment was prepared but no picture has been copied into it.
    if (shm_ && shm_width_ > 0)
        put_segment();
}

void X11Presenter::put_with_requests(const DisplayFrame& frame) {
    // One request may carry only so much: rows go in bands that fit.
    const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * sizeof(uint32);
    const std::size_t limit = port_.maximum_request_bytes();
    const std::size_t header = 24;
    // With a limit of 262140 bytes and a width of 1000, a row is 4000 bytes and 65 rows fit, so a
    // height of 200 goes as 65, 65, 65 and 5. At least one row is taken, or the loop below would
    // not advance.
    const int32 rows_per_band =
        std::max<int32>(1, static_cast<int32>((limit > header ? limit - header : 0) / row_bytes));
    for (int32 top = 0; top < frame.height; top += rows_per_band) {
        const int32 rows = std::min(rows_per_band, frame.height - top);
        has_put_ = true;
        last_put_sequence_ = port_.put_image(
            window_, gc_, static_cast<uint16_t>(frame.width), static_cast<uint16_t>(rows),
            static_cast<int16_t>(top),
            {reinterpret_cast<const uint8_t*>(frame.words().data() +
                                              static_cast<std::size_t>(top) * frame.width),
             row_bytes * static_cast<std::size_t>(rows)});
    }
}

// The old segment goes first, so the two never take up memory together. Each failure also clears
// try_shm_, so later frames go by plain requests without trying again.
bool X11Presenter::make_segment(std::size_t size) {
    shm_.reset();
    auto segment = std::make_unique<SharedSegment>();
    segment->port = &port_;
    const std::optional<XcbPort::ShmExtension> extension = port_.shm_extension();
    if (!extension) {
        try_shm_ = false;
        return false;
    }
    segment->completion_event = extension->completion_event;
    segment->major_opcode = extension->major_opcode;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        try_shm_ = false;
        return false;
    }
    segment->memory = shmat(id, nullptr, 0);
    // shmat reports failure as -1, not null. The pointer is cleared so that the destructor does
    // not unmap it, and the id is removed because a System V segment would otherwise outlive the
    // process.
    if (segment->memory == reinterpret_cast<void*>(-1)) {
        segment->memory = nullptr;
        shmctl(id, IPC_RMID, nullptr);
        try_shm_ = false;
        return false;
    }
    segment->size = size;
    // One round trip, once: a server on another machine cannot attach.
    segment->id = port_.shm_attach(static_cast<uint32_t>(id));
    // Gone as soon as both sides have let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (segment->id == 0) {
        try_shm_ = false;
        return false;
    }
    shm_ = std::move(segment);
    // Its pages touched now, not when the first frame is copied in.
    std::memset(shm_->memory, 0, size);
    return true;
}

bool X11Presenter::put_shared(const DisplayFrame& frame) {
    if (!try_shm_)
        return false;
    // Widened before multiplying: the largest valid frame, 32767 by 32767, takes 4294705156 bytes,
    // too many for int32.
    const std::size_t size = static_cast<std::size_t>(frame.width) * frame.height * sizeof(uint32);
    // A segment is reused while it is large enough. One made for 800 by 600 (1920000 bytes) also
    // serves 640 by 480, but 1024 by 768 needs a new one.
    if ((!shm_ || shm_->size < size) && !make_segment(size))
        return false;
    // Rows are packed at the frame's own width, the width put_segment gives the server.
    for (int32 y = 0; y < frame.height; ++y)
        std::memcpy(static_cast<uint8_t*>(shm_->memory) +
                        static_cast<std::size_t>(y) * frame.width * sizeof(uint32),
                    frame.words().data() + static_cast<std::size_t>(y) * frame.width,
                    static_cast<std::size_t>(frame.width) * sizeof(uint32));
    shm_width_ = frame.width;
    shm_height_ = frame.height;
    put_segment();
    return true;
}

void X11Presenter::put_segment() {
    const auto width = static_cast<uint16_t>(shm_width_);
    const auto height = static_cast<uint16_t>(shm_height_);
    const unsigned int put = port_.shm_put_image(window_, gc_, width, height, shm_->id);
    // From here until finish_in_flight or abandon, the segment's pixels must not be changed.
    in_flight_ = true;
    in_flight_sequence_ = put;
    has_put_ = true;
    last_put_sequence_ = put;
    in_flight_since_ = std::chrono::steady_clock::now();
}

bool X11Presenter::handle_event(const xcb_generic_event_t* event) {
    if (!in_flight_ || !shm_)
        return false;
    const uint8_t type = event->response_type & 0x7f;
    if (type == shm_->completion_event) {
        const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(event);
        // Another window's completion has the same type, so it is left for that window's
        // presenter.
        if (done->drawable != window_ || done->shmseg != shm_->id)
            return false;
        finish_in_flight();
        return true;
    }
    if (type == 0) {
        // The put failed (the window was destroyed under it): no completion
        // will come.
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        // The error must belong to the shared-memory extension and to this very put. Only the low
        // 16 bits are compared, as an error carries no more in this field.
        if (error->major_code == shm_->major_opcode &&
            (error->sequence & 0xffff) == (in_flight_sequence_ & 0xffff)) {
            finish_in_flight();
            return true;
        }
    }
    return false;
}

void X11Presenter::finish_in_flight() {
    in_flight_ = false;
    std::vector<std::function<void()>> done;
    // The list is taken out before any callback runs, so one that calls present() does not change
    // the list being walked.
    done.swap(in_flight_done_);
    for (auto& presented : done)
        if (presented)
            presented();
    if (repaint_waiting_) {
        repaint_waiting_ = false;
        std::vector<std::function<void()>> waiting;
        waiting.swap(waiting_done_);
        // The waiting callbacks now belong to the put about to start. If that goes by plain
        // requests, they are run at once by the call below, which ends there because the waiting
        // flag is already cleared.
        in_flight_done_ = std::move(waiting);
        put_newest();
        if (!in_flight_)
            finish_in_flight();
    }
}

// Gives up on drawing but not on the callers: the callbacks of the put in flight run first, then
// those waiting, so none is left unanswered.
void X11Presenter::abandon() {
    in_flight_ = false;
    repaint_waiting_ = false;
    std::vector<std::function<void()>> done;
    done.swap(in_flight_done_);
    for (auto& presented : waiting_done_)
        done.push_back(std::move(presented));
    waiting_done_.clear();
    for (auto& presented : done)
        if (presented)
            presented();
}

std::optional<std::chrono::steady_clock::time_point> X11Presenter::next_deadline() const {
    if (!in_flight_)
        return std::nullopt;
    return in_flight_since_ + completion_patience;
}

void X11Presenter::on_deadline(std::chrono::steady_clock::time_point now) {
    // The time is checked again, so a call that comes early changes nothing.
    if (in_flight_ && now >= in_flight_since_ + completion_patience)
        finish_in_flight();
}
