// SPDX-License-Identifier: MIT
// The display thread: its start, its queue of requests, its wait and its end.
#include "platform/display/display_core.h"

#include "platform/support/program_name.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

DisplayCore::DisplayCore(std::unique_ptr<DisplayDriver> driver) : driver_(std::move(driver)) {
    link_->core = this;
}

DisplayCore::~DisplayCore() {
    shut_down();
}

void DisplayCore::shut_down() {
    // The module's threads reach nothing of the core from here on.
    {
        std::lock_guard guard(link_->mutex);
        link_->core = nullptr;
    }
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.wake();
    // Reached on the display thread itself only when the process exits from
    // there; a thread cannot wait for itself.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void DisplayCore::open() {
    std::call_once(opened_, [this] {
        if (!wake_.valid()) {
            std::printf("%s: cannot open the display (no pipe for the display thread)\n",
                        program_name());
            return;
        }
        // The caller, which would only wait for the display thread, connects
        // and asks the start's questions itself, and reads the fonts while
        // the server answers: no thread is made or woken on the way. The
        // display thread owns the driver from its start on.
        bool worked_meanwhile = false;
        const bool opened = driver_->open(*this, deadlines_, [&worked_meanwhile] {
            worked_meanwhile = true;
            run_work_while_connecting();
        });
        if (!opened) {
            status_ = B_ERROR;
            return;
        }
        if (!worked_meanwhile)
            run_work_while_connecting();
        // A screen reader's bus named by the session comes before the display's.
        if (const char* bus = std::getenv("AT_SPI_BUS_ADDRESS"); bus != nullptr) {
            accessibility_bus_ = bus;
            bus_from_environment_ = !accessibility_bus_.empty();
        }
        screen_size_ = driver_->screen_size();
        deadlines_.add(rejoin_timer_);
        status_ = B_OK;
        thread_ = std::thread([this] { run(); });
        // SIGINT and SIGTERM close the windows the polite way.
        if (driver_->catches_quit_signals())
            quit_signals_.catch_into(wake_);
    });
}

status_t DisplayCore::init_status() {
    open();
    return status_;
}

int32 DisplayCore::scale() {
    open();
    return status_ == B_OK ? driver_->scale() : 1;
}

BPoint DisplayCore::screen_size() {
    open();
    return screen_size_;
}

void DisplayCore::run() {
    loop();
    stop_accessibility();
    deadlines_.remove(rejoin_timer_);
    const bool lost = lost_;
    for (const auto& [id, surface] : surfaces_)
        driver_->destroy_surface(id, !lost && !surface.destroyed);
    surfaces_.clear();
    fail_clipboard_reads();
    driver_->close();
}

void DisplayCore::loop() {
    for (;;) {
        // Read at every turn, not only after a wait: a quit signal that came
        // while requests were queued is answered before them, so a window
        // those requests open is the one it closes.
        wake_.drain();
        if (quit_signals_.take())
            ask_all_to_close();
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
        if (stopping && batch.empty())
            return;
        if (!lost) {
            driver_->flush();
            driver_->dispatch();
            // dispatch() may have found the display gone.
            if (lost_)
                continue;
            if (driver_->before_wait())
                continue;
        }
        wait_for_work();
    }
}

void DisplayCore::wait_for_work() {
    bool lost = false;
    {
        std::lock_guard guard(mutex_);
        if (!commands_.empty() || stopping_)
            return;
        lost = lost_;
    }
    // No timeout while idle: only a machine with work under way has a deadline.
    const std::optional<DeadlineClock::time_point> deadline = deadlines_.next();
    int timeout = -1;
    if (deadline) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*deadline - DeadlineClock::now());
        timeout =
            static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60000));
    }
    pollfd fds[2] = {{wake_.fd(), POLLIN, 0}, {-1, POLLIN, 0}};
    const int driver_fd = lost ? -1 : driver_->fd();
    fds[1].fd = driver_fd;
    poll(fds, driver_fd >= 0 ? 2 : 1, timeout);
    if (deadline)
        deadlines_.fire(DeadlineClock::now());
}

void DisplayCore::post(Command command) {
    open();
    bool wake = false;
    {
        std::unique_lock guard(mutex_);
        if (status_ != B_OK || stopping_) {
            guard.unlock();
            command(false);
            return;
        }
        wake = commands_.empty();
        commands_.push_back(std::move(command));
    }
    if (wake)
        wake_.wake();
}

void DisplayCore::run_on_display_thread(std::function<void(DisplaySink&)> work) {
    post([this, work = std::move(work)](bool) { work(*this); });
}

void DisplayCore::post_to_display_thread(std::function<void()> work) {
    post([work = std::move(work)](bool live) {
        if (live)
            work();
    });
}

void DisplayCore::deliver_to(SurfaceId id, BMessage message) {
    if (const auto found = surfaces_.find(id); found != surfaces_.end())
        deliver(found->second, std::move(message));
}

void DisplayCore::deliver(Surface& surface, BMessage message) {
    if (const std::shared_ptr<DisplayClient> client = surface.client.lock())
        client->deliver(std::move(message));
}

void DisplayCore::ask_all_to_close() {
    if (surfaces_.empty()) {
        close_pending_ = true;
        return;
    }
    for (auto& [id, surface] : surfaces_)
        deliver(surface, BMessage(B_QUIT_REQUESTED));
}
