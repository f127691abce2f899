// SPDX-License-Identifier: MIT
// The display thread's start, its connection and its end.
#include "platform/x11/x11_display.h"

#include "platform/support/program_name.h"
#include "platform/x11/screen_picker.h"
#include "platform/x11/selection_owner.h"
#include "platform/x11/selection_requester.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_drag_out.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_presenter.h"
#include "platform/x11/xdnd_target.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

std::unique_ptr<DisplayBackend> make_display_backend() {
    return std::make_unique<X11Display>();
}

// Read without connecting: a start that only hands its files over never
// touches the display.
std::string display_session_name() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

X11Display::X11Display() = default;

X11Display::~X11Display() {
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

void X11Display::start() const {
    std::call_once(started_, [this] {
        auto* self = const_cast<X11Display*>(this);
        if (!self->wake_.valid()) {
            std::printf("%s: cannot open the display (no pipe for the display thread)\n",
                        program_name());
            return;
        }
        std::promise<status_t> opened;
        std::future<status_t> result = opened.get_future();
        thread_ = std::thread([self, &opened] { self->run(&opened); });
        status_ = result.get();
        if (status_ != B_OK) {
            thread_.join();
            return;
        }
        // SIGINT and SIGTERM close the windows the polite way.
        self->wake_.catch_quit_signals();
    });
}

status_t X11Display::init_status() const {
    start();
    return status_;
}

int32 X11Display::scale() const {
    wait_until_ready();
    return scale_;
}

void X11Display::wait_until_ready() const {
    start();
    if (status_ != B_OK)
        return;
    // The server let us in and then broke off before answering: the line
    // saying so is out, and the start ends as it does without a display.
    if (ready_.get() != B_OK)
        std::exit(1);
}

void X11Display::run(std::promise<status_t>* opened) {
    // A write to a dead display connection must fail, not end the process,
    // so that the lost display is seen and the windows close.
    std::signal(SIGPIPE, SIG_IGN);
    // The application goes on with its start (settings, path, views) as
    // soon as the server has let us in; what it needs of the rest (the
    // scale) it waits for where it needs it.
    bool told = false;
    connection_ = X11Connection::open([opened, &told] {
        told = true;
        opened->set_value(B_OK);
    });
    if (!connection_) {
        if (told)
            ready_promise_.set_value(B_ERROR);
        else
            opened->set_value(B_ERROR);
        return;
    }
    scale_ = connection_->scale();
    screen_size_ =
        BPoint(connection_->screen().width_in_pixels, connection_->screen().height_in_pixels);
    keyboard_ = std::make_unique<X11Keyboard>(connection_->port());
    ready_promise_.set_value(B_OK);
    loop();
    for (auto& [id, surface] : surfaces_) {
        surface.drop_target.reset();
        surface.presenter.reset();
        if (!surface.destroyed)
            xcb_destroy_window(connection_->get(), surface.window);
    }
    surfaces_.clear();
    fail_clipboard_reads();
    drag_out_.reset();
    picker_.reset();
    selection_requester_.reset();
    selection_owner_.reset();
    keyboard_.reset();
    xcb_flush(connection_->get());
    connection_.reset();
}

void X11Display::connection_lost() {
    std::vector<std::shared_ptr<DisplayClient>> windows;
    {
        std::lock_guard guard(mutex_);
        if (lost_)
            return;
        lost_ = true;
        for (const auto& [id, client] : clients_)
            if (std::shared_ptr<DisplayClient> window = client.lock())
                windows.push_back(std::move(window));
    }
    std::printf("%s: lost the connection to the display\n", program_name());
    for (auto& [id, surface] : surfaces_) {
        surface.destroyed = true;
        if (surface.presenter)
            surface.presenter->abandon();
    }
    fail_clipboard_reads();
    picking_.reset();
    for (const std::shared_ptr<DisplayClient>& window : windows)
        window->deliver(BMessage(B_QUIT_REQUESTED));
}
