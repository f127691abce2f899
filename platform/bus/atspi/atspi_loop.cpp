// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_loop.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace atspi {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point due_after(DBusTimeout* timeout) {
    return Clock::now() + std::chrono::milliseconds(dbus_timeout_get_interval(timeout));
}

} // namespace

BusLoop::BusLoop(DBusConnection* connection) : connection_(connection) {
    // libdbus stops reading the socket while this much waits undispatched:
    // a flood waits in the bus, which answers its sender, not in our memory.
    dbus_connection_set_max_received_size(connection_, max_received_bytes);
    dbus_connection_set_watch_functions(connection_, add_watch, remove_watch, toggle_watch, this,
                                        nullptr);
    dbus_connection_set_timeout_functions(connection_, add_timeout, remove_timeout, toggle_timeout,
                                          this, nullptr);
}

BusLoop::~BusLoop() {
    dbus_connection_set_watch_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
    dbus_connection_set_timeout_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
}

dbus_bool_t BusLoop::add_watch(DBusWatch* watch, void* loop) {
    static_cast<BusLoop*>(loop)->watches_.push_back(watch);
    return TRUE;
}

void BusLoop::remove_watch(DBusWatch* watch, void* loop) {
    auto& watches = static_cast<BusLoop*>(loop)->watches_;
    watches.erase(std::remove(watches.begin(), watches.end(), watch), watches.end());
}

dbus_bool_t BusLoop::add_timeout(DBusTimeout* timeout, void* loop) {
    static_cast<BusLoop*>(loop)->timers_.push_back({timeout, due_after(timeout)});
    return TRUE;
}

void BusLoop::remove_timeout(DBusTimeout* timeout, void* loop) {
    auto& timers = static_cast<BusLoop*>(loop)->timers_;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& timer) { return timer.timeout == timeout; }),
                 timers.end());
}

void BusLoop::toggle_timeout(DBusTimeout* timeout, void* loop) {
    for (Timer& timer : static_cast<BusLoop*>(loop)->timers_) {
        if (timer.timeout == timeout) {
            timer.due = due_after(timeout); // an enabled timeout starts again
        }
    }
}

int BusLoop::poll_timeout_ms() const {
    int wait_ms = -1;
    const auto now = Clock::now();
    for (const Timer& timer : timers_) {
        if (!dbus_timeout_get_enabled(timer.timeout)) {
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count();
        const int ms = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
        wait_ms = wait_ms < 0 ? ms : std::min(wait_ms, ms);
    }
    if (deadline_) {
        // Rounded up: woken before it, the loop would only wait again.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - now).count();
        const int ms = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
        wait_ms = wait_ms < 0 ? ms : std::min(wait_ms, ms);
    }
    return wait_ms;
}

void BusLoop::fire_due_timeouts() {
    const auto now = Clock::now();
    std::vector<DBusTimeout*> due;
    for (Timer& timer : timers_) {
        if (dbus_timeout_get_enabled(timer.timeout) && timer.due <= now) {
            due.push_back(timer.timeout);
            timer.due = due_after(timer.timeout);
        }
    }
    // Handling one may remove others: each is looked up again first.
    for (DBusTimeout* timeout : due) {
        const bool still_there = std::any_of(timers_.begin(), timers_.end(),
                                             [&](const Timer& t) { return t.timeout == timeout; });
        if (still_there) {
            dbus_timeout_handle(timeout);
        }
    }
}

bool BusLoop::run_once() {
    std::vector<pollfd> fds{{wake_.fd(), POLLIN, 0}};
    const std::vector<DBusWatch*> watches = watches_;
    for (DBusWatch* watch : watches) {
        short events = 0;
        if (dbus_watch_get_enabled(watch)) {
            const unsigned flags = dbus_watch_get_flags(watch);
            events = static_cast<short>(((flags & DBUS_WATCH_READABLE) ? POLLIN : 0) |
                                        ((flags & DBUS_WATCH_WRITABLE) ? POLLOUT : 0));
        }
        // A disabled watch still takes a slot, so that slots match watches.
        fds.push_back({events ? dbus_watch_get_unix_fd(watch) : -1, events, 0});
    }
    const bool dispatching = more_to_dispatch_ && !paused_;
    const int ready = poll(fds.data(), fds.size(), dispatching ? 0 : poll_timeout_ms());
    if (ready < 0 && errno != EINTR) {
        return false;
    }
    if (fds[0].revents & POLLIN) {
        wake_.drain();
    }
    for (std::size_t i = 0; i < watches.size(); ++i) {
        const short revents = fds[i + 1].revents;
        if (revents == 0 ||
            std::find(watches_.begin(), watches_.end(), watches[i]) == watches_.end()) {
            continue;
        }
        unsigned flags = 0;
        flags |= (revents & POLLIN) ? DBUS_WATCH_READABLE : 0;
        flags |= (revents & POLLOUT) ? DBUS_WATCH_WRITABLE : 0;
        flags |= (revents & POLLHUP) ? DBUS_WATCH_HANGUP : 0;
        flags |= (revents & POLLERR) ? DBUS_WATCH_ERROR : 0;
        dbus_watch_handle(watches[i], flags);
    }
    fire_due_timeouts();
    // A batch at a time: what the program published meanwhile goes out
    // between batches, however many calls a client has queued.
    // Nor while the answers already made wait to go out: a client that reads
    // them slowly holds its next calls back in the bus, not in our memory.
    more_to_dispatch_ = false;
    const bool answers_waiting =
        dbus_connection_get_outgoing_size(connection_) > max_outgoing_bytes;
    for (int dispatched = 0; !paused_ && !answers_waiting && dispatched < dispatch_batch;
         ++dispatched) {
        if (dbus_connection_dispatch(connection_) != DBUS_DISPATCH_DATA_REMAINS) {
            break;
        }
        more_to_dispatch_ = dispatched + 1 == dispatch_batch;
    }
    return dbus_connection_get_is_connected(connection_);
}

void BusLoop::wake() {
    wake_.wake();
}

} // namespace atspi
