// SPDX-License-Identifier: MIT
#include "platform/headless/headless_display.h"

#include "platform/app/app_defs.h"
#include "platform/app/drop_parts.h"

#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

std::unique_ptr<DisplayBackend> make_display_backend() {
    return std::make_unique<HeadlessDisplay>();
}

std::string display_session_name() {
    // One session a test process: instances of parallel tests never meet.
    return "headless-" + std::to_string(::getpid());
}

HeadlessDisplay& headless_display() {
    auto* display = dynamic_cast<HeadlessDisplay*>(&display_backend());
    if (display == nullptr) {
        std::printf("the headless display is not the linked display\n");
        std::abort();
    }
    return *display;
}

HeadlessDisplay::HeadlessDisplay() : thread_([this] { run(); }) {}

HeadlessDisplay::~HeadlessDisplay() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void HeadlessDisplay::run() {
    std::unique_lock guard(mutex_);
    for (;;) {
        wake_.wait(guard, [&] { return stopping_ || !commands_.empty(); });
        if (commands_.empty() && stopping_)
            return;
        std::function<void()> command = std::move(commands_.front());
        commands_.pop_front();
        guard.unlock();
        command();
        guard.lock();
    }
}

void HeadlessDisplay::post(std::function<void()> command) {
    {
        std::lock_guard guard(mutex_);
        commands_.push_back(std::move(command));
    }
    wake_.notify_one();
}

HeadlessDisplay::Surface* HeadlessDisplay::newest() {
    return const_cast<Surface*>(std::as_const(*this).newest());
}

// A hidden surface (a menu on its way out) takes no input: the newest shown
// one does, or the newest of all when none is shown yet.
const HeadlessDisplay::Surface* HeadlessDisplay::newest() const {
    if (!aimed_title_.empty())
        for (auto surface = surfaces_.rbegin(); surface != surfaces_.rend(); ++surface)
            if (surface->second.visible && surface->second.layout.title == aimed_title_)
                return &surface->second;
    for (auto surface = surfaces_.rbegin(); surface != surfaces_.rend(); ++surface)
        if (surface->second.visible)
            return &surface->second;
    return surfaces_.empty() ? nullptr : &surfaces_.rbegin()->second;
}

SurfaceId HeadlessDisplay::open_surface(const SurfaceSpec& layout,
                                        std::weak_ptr<DisplayClient> client) {
    SurfaceId id = 0;
    {
        std::lock_guard guard(mutex_);
        id = next_id_++;
    }
    post([this, id, layout, client] {
        std::lock_guard guard(mutex_);
        Surface& surface = surfaces_[id];
        surface.layout = layout;
        surface.client = client;
        auto black = std::make_shared<DisplayFrame>();
        black->width = layout.width;
        black->height = layout.height;
        black->pixels.assign(static_cast<std::size_t>(layout.width) *
                                 static_cast<std::size_t>(layout.height),
                             0xff000000u);
        surface.frame = std::move(black);
    });
    return id;
}

void HeadlessDisplay::present(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                              std::function<void()> presented) {
    post([this, id, frame, presented] {
        {
            std::lock_guard guard(mutex_);
            const auto found = surfaces_.find(id);
            if (found != surfaces_.end() && frame) {
                // Kept, not copied: a presented frame is never written again.
                found->second.frame = frame;
                if (frame->flush_serial != 0)
                    found->second.presented_serial = frame->flush_serial;
                ++presented_count_;
            }
        }
        presented_.notify_all();
        presented();
    });
}

void HeadlessDisplay::set_visible(SurfaceId id, bool visible) {
    post([this, id, visible] {
        std::lock_guard guard(mutex_);
        if (const auto found = surfaces_.find(id); found != surfaces_.end())
            found->second.visible = visible;
    });
}

void HeadlessDisplay::move_surface(SurfaceId id, BPoint left_top) {
    post([this, id, left_top] {
        std::lock_guard guard(mutex_);
        if (const auto found = surfaces_.find(id); found != surfaces_.end())
            found->second.layout.position = left_top;
    });
}

void HeadlessDisplay::raise(SurfaceId id) {
    post([this, id] {
        std::lock_guard guard(mutex_);
        if (const auto found = surfaces_.find(id); found != surfaces_.end())
            ++found->second.raised;
    });
}

void HeadlessDisplay::close_surface(SurfaceId id) {
    post([this, id] {
        {
            std::lock_guard guard(mutex_);
            surfaces_.erase(id);
            // Its pick goes with it, as the real display gives the pointer back.
            if (picking_ == id)
                picking_.reset();
        }
        presented_.notify_all();
    });
}

// Called on the display thread, like a real display's event pump.
void HeadlessDisplay::deliver(BMessage message) {
    std::shared_ptr<DisplayClient> client;
    {
        std::lock_guard guard(mutex_);
        if (Surface* surface = newest())
            client = surface->client.lock();
    }
    if (client)
        client->deliver(std::move(message));
}

void HeadlessDisplay::deliver_to(SurfaceId id, BMessage message) {
    std::shared_ptr<DisplayClient> client;
    {
        std::lock_guard guard(mutex_);
        if (const auto found = surfaces_.find(id); found != surfaces_.end())
            client = found->second.client.lock();
    }
    if (client)
        client->deliver(std::move(message));
}

void HeadlessDisplay::pick_screen_colour(SurfaceId id) {
    post([this, id] {
        bool refuse = false;
        {
            std::lock_guard guard(mutex_);
            if (picking_)
                return;
            refuse = refuse_picks_;
            if (!refuse)
                picking_ = id;
        }
        if (refuse)
            deliver_to(id,
                       screen_pick_message(B_ERROR, {}, "the pointer is held by another program"));
    });
}

void HeadlessDisplay::end_pick(BMessage answer) {
    std::optional<SurfaceId> id;
    {
        std::lock_guard guard(mutex_);
        id.swap(picking_);
    }
    if (id)
        deliver_to(*id, std::move(answer));
}

bool HeadlessDisplay::picking() const {
    std::lock_guard guard(mutex_);
    return picking_.has_value();
}

void HeadlessDisplay::pick_at(rgb_color colour) {
    post([this, colour] { end_pick(screen_pick_message(B_OK, colour)); });
}

void HeadlessDisplay::cancel_pick() {
    post([this] { end_pick(screen_pick_message(B_CANCELED)); });
}

void HeadlessDisplay::refuse_picks(bool refuse) {
    std::lock_guard guard(mutex_);
    refuse_picks_ = refuse;
}

bool HeadlessDisplay::popup() const {
    std::lock_guard guard(mutex_);
    const Surface* surface = newest();
    return surface != nullptr && surface->layout.popup;
}

std::string HeadlessDisplay::modal_owner_title() const {
    std::lock_guard guard(mutex_);
    const Surface* surface = newest();
    if (surface == nullptr || surface->layout.modal_to == 0)
        return {};
    const auto owner = surfaces_.find(surface->layout.modal_to);
    return owner != surfaces_.end() ? owner->second.layout.title : std::string();
}

void HeadlessDisplay::aim_at(const std::string& title) {
    std::lock_guard guard(mutex_);
    aimed_title_ = title;
}

void HeadlessDisplay::mouse_down(BPoint where) {
    post([this, where] {
        button_held_ = true;
        deliver(mouse_message(B_MOUSE_DOWN, where, 1));
    });
}

void HeadlessDisplay::mouse_move(BPoint where) {
    post([this, where] { deliver(mouse_message(B_MOUSE_MOVED, where, button_held_ ? 1 : 0)); });
}

void HeadlessDisplay::mouse_up(BPoint where) {
    post([this, where] {
        button_held_ = false;
        deliver(mouse_message(B_MOUSE_UP, where, 0));
    });
}

void HeadlessDisplay::click(BPoint where) {
    mouse_down(where);
    mouse_up(where);
}

void HeadlessDisplay::right_click(BPoint where) {
    post([this, where] {
        deliver(mouse_message(B_MOUSE_DOWN, where, 2));
        deliver(mouse_message(B_MOUSE_UP, where, 0));
    });
}

void HeadlessDisplay::key(HeadlessKey key) {
    std::string bytes;
    int32 modifiers = 0;
    switch (key) {
    case HeadlessKey::tab:
        bytes = std::string(1, B_TAB);
        break;
    case HeadlessKey::shift_tab:
        bytes = std::string(1, B_TAB);
        modifiers = B_SHIFT_KEY;
        break;
    case HeadlessKey::space:
        bytes = " ";
        break;
    case HeadlessKey::enter:
        bytes = std::string(1, B_ENTER);
        break;
    case HeadlessKey::backspace:
        bytes = std::string(1, B_BACKSPACE);
        break;
    case HeadlessKey::escape:
        bytes = std::string(1, B_ESCAPE);
        break;
    case HeadlessKey::left:
        bytes = std::string(1, B_LEFT_ARROW);
        break;
    case HeadlessKey::right:
        bytes = std::string(1, B_RIGHT_ARROW);
        break;
    case HeadlessKey::up:
        bytes = std::string(1, B_UP_ARROW);
        break;
    case HeadlessKey::down:
        bytes = std::string(1, B_DOWN_ARROW);
        break;
    case HeadlessKey::home:
        bytes = std::string(1, B_HOME);
        break;
    case HeadlessKey::end:
        bytes = std::string(1, B_END);
        break;
    case HeadlessKey::menu:
        bytes = std::string(1, B_MENU_KEY_BYTE);
        break;
    case HeadlessKey::f10:
        bytes = std::string(1, B_F10_KEY);
        break;
    case HeadlessKey::shift_f10:
        bytes = std::string(1, B_F10_KEY);
        modifiers = B_SHIFT_KEY;
        break;
    }
    post([this, bytes, modifiers] { deliver(key_message(bytes, modifiers)); });
}

void HeadlessDisplay::control_key(char letter, bool shift) {
    const int32 modifiers = B_CONTROL_KEY | (shift ? B_SHIFT_KEY : 0);
    post([this, letter, modifiers] { deliver(key_message(std::string(1, letter), modifiers)); });
}

void HeadlessDisplay::type_text(const std::string& text) {
    if (text.empty())
        return;
    post([this, text] { deliver(key_message(text, 0)); });
}

void HeadlessDisplay::drop_text(const std::string& text, BPoint where) {
    post([this, text, where] {
        DropParts drop;
        drop.add_text(text);
        drop.set_where(where);
        BMessage message = drop.message();
        if (message.what != 0)
            deliver(std::move(message));
    });
}

void HeadlessDisplay::drop_files(const std::vector<std::string>& paths, BPoint where) {
    post([this, paths, where] {
        DropParts drop;
        for (const std::string& path : paths)
            drop.add_file(path);
        drop.set_where(where);
        BMessage message = drop.message();
        if (message.what != 0)
            deliver(std::move(message));
    });
}

void HeadlessDisplay::drop_colour(rgb_color colour, BPoint where) {
    post([this, colour, where] { deliver(colour_drop_message(colour, where)); });
}

// Held at once, so that a test reads back what was just committed.
void HeadlessDisplay::write_clipboard(ClipboardName name, ClipboardContent content,
                                      std::function<void(bool held)> held) {
    {
        std::lock_guard guard(mutex_);
        clipboards_[name] = std::move(content);
    }
    held(true);
}

void HeadlessDisplay::read_clipboard(ClipboardName name,
                                     std::function<void(ClipboardContent)> done) {
    post([this, name, done] {
        ClipboardContent content;
        {
            std::lock_guard guard(mutex_);
            ++clipboard_reads_;
            if (const auto found = clipboards_.find(name); found != clipboards_.end())
                content = found->second;
        }
        done(std::move(content));
    });
}

// As on a real display, a drag asked for after its button went up is none.
void HeadlessDisplay::start_drag(SurfaceId, ClipboardContent content) {
    post([this, content = std::move(content)] {
        if (!button_held_)
            return;
        std::lock_guard guard(mutex_);
        drags_.push_back(content);
    });
}

int64 HeadlessDisplay::clipboard_reads() const {
    std::lock_guard guard(mutex_);
    return clipboard_reads_;
}

std::vector<ClipboardContent> HeadlessDisplay::drags() const {
    std::lock_guard guard(mutex_);
    return drags_;
}

void HeadlessDisplay::set_clipboard(ClipboardName name, ClipboardContent content) {
    write_clipboard(name, std::move(content), [](bool) {});
}

ClipboardContent HeadlessDisplay::clipboard(ClipboardName name) const {
    std::lock_guard guard(mutex_);
    const auto found = clipboards_.find(name);
    return found != clipboards_.end() ? found->second : ClipboardContent{};
}

void HeadlessDisplay::move_window(BPoint left_top) {
    post([this, left_top] {
        {
            std::lock_guard guard(mutex_);
            if (Surface* surface = newest())
                surface->layout.position = left_top;
        }
        BMessage message(B_WINDOW_MOVED);
        message.AddPoint("where", left_top);
        deliver(std::move(message));
    });
}

void HeadlessDisplay::close_window() {
    post([this] { deliver(BMessage(B_QUIT_REQUESTED)); });
}

bool HeadlessDisplay::settle(std::chrono::milliseconds timeout) {
    int64 serial = 0;
    {
        std::lock_guard guard(mutex_);
        serial = next_serial_++;
    }
    // Queued behind every injected event, so the window answers it after
    // them. The surface it went to is the one waited for: a window that
    // opens meanwhile (an alert) does not answer it.
    auto asked = std::make_shared<std::optional<SurfaceId>>();
    post([this, serial, asked] {
        std::optional<SurfaceId> id;
        {
            std::lock_guard guard(mutex_);
            for (const auto& [key, surface] : surfaces_)
                if (&surface == newest())
                    id = key;
            *asked = id;
        }
        presented_.notify_all();
        if (!id)
            return;
        BMessage message(DISPLAY_FLUSH_REQUEST);
        message.AddInt64("serial", serial);
        deliver_to(*id, std::move(message));
    });
    std::unique_lock guard(mutex_);
    return presented_.wait_for(guard, timeout, [&] {
        if (!asked->has_value())
            return false;
        const auto found = surfaces_.find(**asked);
        return found != surfaces_.end() && found->second.presented_serial >= serial;
    });
}

rgb_color HeadlessDisplay::pixel(int x, int y) const {
    std::lock_guard guard(mutex_);
    const Surface* surface = newest();
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->frame->width ||
        y >= surface->frame->height)
        return {};
    const uint32 value =
        surface->frame->pixels[static_cast<std::size_t>(y) * surface->frame->width + x];
    return rgb_color{static_cast<uint8>(value >> 16), static_cast<uint8>(value >> 8),
                     static_cast<uint8>(value), 255};
}

DisplayFrame HeadlessDisplay::frame() const {
    std::lock_guard guard(mutex_);
    const Surface* surface = newest();
    return surface != nullptr ? *surface->frame : DisplayFrame{};
}

bool HeadlessDisplay::write_png(const std::string& path) const {
    const DisplayFrame image = frame();
    if (image.width <= 0 || image.height <= 0)
        return false;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32 y = 0; y < image.height; ++y)
        std::memcpy(data + y * stride,
                    image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                    static_cast<std::size_t>(image.width) * sizeof(uint32));
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool HeadlessDisplay::has_surface() const {
    std::lock_guard guard(mutex_);
    return !surfaces_.empty();
}

int32 HeadlessDisplay::surface_count() const {
    std::lock_guard guard(mutex_);
    return static_cast<int32>(surfaces_.size());
}

std::string HeadlessDisplay::title() const {
    std::lock_guard guard(mutex_);
    const Surface* surface = newest();
    return surface != nullptr ? surface->layout.title : std::string();
}

BPoint HeadlessDisplay::position() const {
    std::lock_guard guard(mutex_);
    const Surface* surface = newest();
    return surface != nullptr ? surface->layout.position : BPoint();
}

bool HeadlessDisplay::visible() const {
    std::lock_guard guard(mutex_);
    const Surface* surface = newest();
    return surface != nullptr && surface->visible;
}

int32 HeadlessDisplay::raise_count() const {
    std::lock_guard guard(mutex_);
    const Surface* surface = newest();
    return surface != nullptr ? surface->raised : 0;
}

int64 HeadlessDisplay::presented_count() const {
    std::lock_guard guard(mutex_);
    return presented_count_;
}
