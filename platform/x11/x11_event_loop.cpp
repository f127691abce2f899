// SPDX-License-Identifier: MIT
// The display thread's queue of commands and its poll loop, with the
// protocol machines' deadlines.
#include "platform/x11/selection_owner.h"
#include "platform/x11/selection_requester.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_drag_out.h"
#include "platform/x11/x11_presenter.h"
#include "platform/x11/xdnd_target.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <poll.h>

// Runs posted commands, X events and deadlines in turn on the display thread until it is told to
// stop. post() queues a command under mutex_ and wakes the loop through wake_; loop() swaps the
// whole queue out, runs it unlocked, drains the events and then sleeps in wait_for_work(). The
// earliest time wait_deadline() gathers bounds that sleep. Once the connection is lost the X
// traffic is skipped, but commands still run, with false as their argument.
void X11Display::loop() {
    xcb_connection_t* c = connection_->get();
    for (;;) {
        std::deque<Command> batch;
        bool stopping = false;
        bool lost = false;
        {
            std::lock_guard guard(mutex_);
            batch.swap(commands_);
            stopping = stopping_;
            lost = lost_;
        }
        for (Command& command : batch)
            command(!lost);
        // The turn that first sees stopping still runs its batch and goes round again. post()
        // queues nothing from then on, so an empty batch means no command is left behind.
        if (stopping && batch.empty())
            return;
        if (!lost) {
            xcb_flush(c);
            // Replies read meanwhile may have queued events: take them all
            // before waiting on the socket.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                handle_event(event);
                std::free(event);
            }
            // What the events asked for (the next frame, a ping's answer)
            // goes out before the wait.
            xcb_flush(c);
            if (connection_->broken()) {
                connection_lost();
                continue;
            }
            // Once the frame is really in: a frame put before the map waits
            // for its completion before the map's repaint can follow it.
            if (first_frame_out_ && !first_frame_done_ && frames_settled()) {
                after_first_frame();
                continue;
            }
        }
        wait_for_work();
    }
}

bool X11Display::frames_settled() const {
    // A destroyed surface, or one without a presenter, counts as settled; otherwise it would hold
    // up after_first_frame().
    return std::all_of(surfaces_.begin(), surfaces_.end(), [](const auto& entry) {
        const Surface& surface = entry.second;
        return surface.destroyed || !surface.presenter || surface.presenter->idle();
    });
}

void X11Display::wait_deadline(
    std::optional<std::chrono::steady_clock::time_point>* deadline) const {
    // An empty due time changes nothing; of two, the sooner stays: 500 ms ahead, then 200 ms
    // ahead, leaves 200.
    const auto earliest = [deadline](std::optional<std::chrono::steady_clock::time_point> due) {
        if (due)
            *deadline = *deadline ? std::min(**deadline, *due) : *due;
    };
    if (selection_owner_)
        earliest(selection_owner_->next_deadline());
    if (selection_requester_)
        earliest(selection_requester_->next_deadline());
    if (drag_out_)
        earliest(drag_out_->next_deadline());
    for (const auto& [id, surface] : surfaces_) {
        if (surface.presenter)
            earliest(surface.presenter->next_deadline());
        if (surface.drop_target)
            earliest(surface.drop_target->next_deadline());
    }
}

void X11Display::wait_for_work() {
    {
        // A command posted after this check finds the queue empty and writes to wake_, so the poll
        // below returns at once instead of sleeping on it.
        std::lock_guard guard(mutex_);
        if (!commands_.empty() || stopping_)
            return;
    }
    // No timeout while idle: only a transfer under way has a deadline.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    wait_deadline(&deadline);
    int timeout = -1;
    if (deadline) {
        // Rounded up: 0.4 ms left becomes 1, where 0 would make poll() spin until the time came.
        // An overdue time gives 0, and a wait above 60000 ms is cut there and worked out again
        // next turn.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        timeout =
            static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60000));
    }
    pollfd fds[2] = {{wake_.read_fd(), POLLIN, 0}, {-1, POLLIN, 0}};
    const bool lost = lost_;
    if (!lost)
        fds[1].fd = xcb_get_file_descriptor(connection_->get());
    poll(fds, lost ? 1 : 2, timeout);
    const WakePipe::Drained drained = wake_.drain();
    if (drained.quit_signal)
        ask_all_to_close();
    // Reached after any wake-up, not just a timeout, so now may still be earlier than the due time
    // of the machine called.
    if (deadline) {
        const auto now = std::chrono::steady_clock::now();
        if (selection_owner_)
            selection_owner_->on_deadline(now);
        if (selection_requester_)
            selection_requester_->on_deadline(now);
        if (drag_out_)
            drag_out_->on_deadline(now);
        for (auto& [id, surface] : surfaces_) {
            if (surface.presenter)
                surface.presenter->on_deadline(now);
            if (surface.drop_target)
                surface.drop_target->on_deadline(now);
        }
    }
}

void X11Display::post(Command command) {
    wait_until_ready();
    bool wake = false;
    {
        std::unique_lock guard(mutex_);
        if (status_ != B_OK || stopping_) {
            // A refused command runs here, on the caller's thread, and unlocked so that it may
            // take mutex_ itself.
            guard.unlock();
            command(false);
            return;
        }
        // Only the post that finds the queue empty has to wake the loop: one swap takes whatever
        // was added after it.
        wake = commands_.empty();
        commands_.push_back(std::move(command));
    }
    if (wake)
        wake_.wake();
}
