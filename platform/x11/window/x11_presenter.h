// SPDX-License-Identifier: MIT
#pragma once

// Puts a window's frames on screen: through a shared-memory segment when the
// server offers MIT-SHM and can reach our memory, with plain PutImage
// requests otherwise. A shared-memory frame counts as shown when the server
// reports it done with the segment; until then newer frames wait, so the
// segment is never written while the server reads it.

#include "platform/app/display_backend.h"
#include "platform/display/deadlines.h"
#include "platform/x11/port/xcb_port.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

class X11Presenter : public DeadlineSource {
public:
    X11Presenter(XcbPort& port, xcb_window_t window, bool try_shm);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Shows the frame; presented() runs once it is on screen, or when it was
    // dropped (abandon()). A null frame shows the newest one again.
    void present(std::shared_ptr<const DisplayFrame> frame, std::function<void()> presented);
    // Keeps the frame as the newest without putting it: the window is not
    // mapped yet, and a put into an unmapped window is lost. presented()
    // runs at once.
    void hold(std::shared_ptr<const DisplayFrame> frame, std::function<void()> presented);
    // Shows the newest frame again (an expose: the server keeps no copy).
    void repaint();
    // Makes the shared-memory segment for frames of this size now, before
    // the first frame needs it (its round trip then overlaps the drawing).
    void prepare(int32 width, int32 height);
    // Whether the whole window was put after the server had handled the
    // request numbered `sequence` (an expose's): what it exposed is drawn.
    bool drawn_after(uint16_t sequence) const;
    // A ShmCompletion or an error about our own put; true when consumed.
    bool handle_event(const xcb_generic_event_t* event);
    // The window or the connection is gone: every waiting presented() runs.
    void abandon();

    // While a shared-memory put is in flight: when to stop waiting for it.
    std::optional<std::chrono::steady_clock::time_point> next_deadline() const override;
    void on_deadline(std::chrono::steady_clock::time_point now) override;

    bool uses_shm() const { return shm_ != nullptr; }
    // Nothing on its way to the server and nothing waiting to go.
    bool idle() const { return !in_flight_ && !repaint_waiting_; }

private:
    struct SharedSegment;

    // Puts the newest frame, or again what the segment holds.
    void put_newest();
    void put_with_requests(const DisplayFrame& frame);
    bool put_shared(const DisplayFrame& frame);
    bool make_segment(std::size_t size);
    void put_segment();
    void finish_in_flight();

    XcbPort& port_;
    xcb_window_t window_;
    xcb_gcontext_t gc_ = 0;
    bool try_shm_;
    std::unique_ptr<SharedSegment> shm_;
    // The frame to show; once it is in the segment the segment is the copy.
    std::shared_ptr<const DisplayFrame> newest_;
    int32 shm_width_ = 0; // what the segment holds
    int32 shm_height_ = 0;
    bool has_put_ = false;
    unsigned int last_put_sequence_ = 0;
    bool in_flight_ = false;
    unsigned int in_flight_sequence_ = 0;
    std::chrono::steady_clock::time_point in_flight_since_;
    bool repaint_waiting_ = false;
    std::vector<std::function<void()>> in_flight_done_;
    std::vector<std::function<void()>> waiting_done_;
};
