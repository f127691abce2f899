// SPDX-License-Identifier: MIT
#pragma once

// The bridge thread's loop over its private connection: poll(2) on the
// connection's watches and a WakeFd, with libdbus's timeouts as
// the poll's deadline. Idle, it sleeps in poll; wake() from any thread
// makes the current or next wait return at once.

#include "platform/support/wake_fd.h"

#include <chrono>
#include <dbus/dbus.h>
#include <optional>
#include <vector>

namespace atspi {

class BusLoop {
public:
    // Installs the watch and timeout functions on the connection.
    explicit BusLoop(DBusConnection* connection);
    ~BusLoop();
    BusLoop(const BusLoop&) = delete;
    BusLoop& operator=(const BusLoop&) = delete;

    bool valid() const { return wake_.valid(); }

    // Waits for I/O, a timeout or a wake-up, handles the I/O and dispatches
    // what arrived. False once the connection is gone.
    bool run_once();
    // Any thread.
    void wake();
    // A moment by which run_once returns even with nothing to do; none: no
    // such moment.
    void set_deadline(std::optional<std::chrono::steady_clock::time_point> due) { deadline_ = due; }
    // Paused, nothing more is dispatched: what arrives waits in the
    // connection and then in the bus.
    void set_paused(bool paused) { paused_ = paused; }

private:
    struct Timer {
        DBusTimeout* timeout;
        std::chrono::steady_clock::time_point due;
    };

    static dbus_bool_t add_watch(DBusWatch* watch, void* loop);
    static void remove_watch(DBusWatch* watch, void* loop);
    static void toggle_watch(DBusWatch*, void*) {}
    static dbus_bool_t add_timeout(DBusTimeout* timeout, void* loop);
    static void remove_timeout(DBusTimeout* timeout, void* loop);
    static void toggle_timeout(DBusTimeout* timeout, void* loop);

    int poll_timeout_ms() const;
    void fire_due_timeouts();

    // Messages dispatched between two looks at the program's changes, and
    // the bytes of messages read but not yet dispatched, at most.
    static constexpr int dispatch_batch = 64;
    static constexpr long max_received_bytes = 1 << 20;
    // Answers queued to go out beyond which no more calls are dispatched.
    static constexpr long max_outgoing_bytes = 1 << 20;

    DBusConnection* connection_; // not owned
    bool more_to_dispatch_ = false;
    bool paused_ = false;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    WakeFd wake_;
    std::vector<DBusWatch*> watches_;
    std::vector<Timer> timers_;
};

} // namespace atspi
