// SPDX-License-Identifier: MIT
#include "platform/headless/headless_display.h"

#include "platform/app/app_defs.h"
#include "platform/headless/headless_driver.h"

#include <algorithm>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

// Plays the user, the screen and the other programs for a test, and reads back what windows
// presented. Pick results and flush requests are queued to the display thread and go out through
// the core's sink or deliver_to, while queries and clipboard changes touch the driver's fields
// directly. The driver's mutex guards the fields shared with that thread, apart from the screen
// size and scale, which are atomic. Queued work runs in order, which is what lets settle put a
// flush request behind earlier input and wait for the frame that answers it.
HeadlessDisplay& headless_display() {
    auto* display = dynamic_cast<HeadlessDisplay*>(&display_backend());
    if (display == nullptr) {
        std::printf("the headless display is not the chosen display\n");
        std::abort();
    }
    return *display;
}

// The driver is handed to the core, and driver_ is a typed reference to that same object. The base
// is built before the members, so driver() already has something to return.
HeadlessDisplay::HeadlessDisplay()
    : DisplayCore(std::make_unique<HeadlessDriver>()),
      driver_(static_cast<HeadlessDriver&>(driver())) {
    // The display thread from the start, as a real display's.
    init_status();
}

// Queued work captures this and uses driver_, and this class's members go before the base's
// destructor runs, so the shutdown cannot be left to the base.
HeadlessDisplay::~HeadlessDisplay() {
    // What is still queued reaches the driver while this object is whole.
    shut_down();
}

// The target is looked up when the work runs, not when it is queued, so surfaces shown or closed
// by work ahead of it count. With no surface the work is dropped.
void HeadlessDisplay::to_target(std::function<void(DisplaySink&, SurfaceId)> work) {
    run_on_display_thread([this, work = std::move(work)](DisplaySink& sink) {
        std::optional<SurfaceId> id;
        {
            // The lock covers the lookup alone, because work may reach driver methods that take
            // the same mutex, such as move.
            std::lock_guard guard(driver_.mutex);
            id = driver_.target();
        }
        if (id)
            work(sink, *id);
    });
}

bool HeadlessDisplay::picking() const {
    std::lock_guard guard(driver_.mutex);
    return driver_.picking;
}

void HeadlessDisplay::pick_at(rgb_color colour) {
    run_on_display_thread([this, colour](DisplaySink& sink) {
        // The driver's flag is cleared before the sink hears of the end, so picking() is already
        // false when the result is passed on.
        driver_.abandon_pick();
        sink.pick_ended(B_OK, colour, {});
    });
}

// Reports a colour without ending the pick, so the picking flag stays as it was.
void HeadlessDisplay::rest_pick_on(rgb_color colour) {
    run_on_display_thread([colour](DisplaySink& sink) { sink.pick_resting(colour); });
}

void HeadlessDisplay::cancel_pick() {
    run_on_display_thread([this](DisplaySink& sink) {
        driver_.abandon_pick();
        sink.pick_ended(B_CANCELED, {}, {});
    });
}

// Out of range values are clamped: a screen of -5 by 800 at scale 0 becomes 0 by 800 at scale 1.
void HeadlessDisplay::set_screen(HeadlessScreen screen) {
    driver_.screen_width_ = std::max<int32>(0, screen.width);
    driver_.screen_height_ = std::max<int32>(0, screen.height);
    set_scale(screen.scale);
}

HeadlessScreen HeadlessDisplay::screen() const {
    return {driver_.screen_width_.load(), driver_.screen_height_.load(), driver_.scale_.load()};
}

void HeadlessDisplay::set_scale(int32 scale) {
    driver_.scale_ = std::max<int32>(1, scale);
}

// Asked of the driver each time, not kept from the start as the core keeps
// it, so that a test may change the screen between windows.
BPoint HeadlessDisplay::screen_size() {
    (void)DisplayCore::screen_size(); // opened and ready, as the core's answer is
    return driver_.screen_size();
}

// start_pick looks at this when a pick begins, so a pick already under way goes on.
void HeadlessDisplay::refuse_picks(bool refuse) {
    std::lock_guard guard(driver_.mutex);
    driver_.refuse_picks = refuse;
}

bool HeadlessDisplay::popup() const {
    std::lock_guard guard(driver_.mutex);
    const HeadlessSurface* surface = driver_.target_surface();
    return surface != nullptr && surface->layout.popup;
}

std::string HeadlessDisplay::dialog_owner_title() const {
    std::lock_guard guard(driver_.mutex);
    const HeadlessSurface* surface = driver_.target_surface();
    if (surface == nullptr || surface->layout.dialog_of == 0)
        return {};
    // The owner may have been destroyed before its dialog, in which case the lookup misses and the
    // title is empty.
    const auto owner = driver_.surfaces.find(surface->layout.dialog_of);
    return owner != driver_.surfaces.end() ? owner->second.layout.title : std::string();
}

// Takes effect at once and not in queue order: work from to_target that has not run yet goes to
// the new target as well. Call settle first when earlier input is meant for the old one.
void HeadlessDisplay::aim_at(const std::string& title) {
    std::lock_guard guard(driver_.mutex);
    driver_.aimed_title = title;
}

int64 HeadlessDisplay::clipboard_reads() const {
    std::lock_guard guard(driver_.mutex);
    return driver_.clipboard_reads;
}

std::vector<ClipboardContent> HeadlessDisplay::drags() const {
    std::lock_guard guard(driver_.mutex);
    return driver_.drags;
}

// Another program's: in place at once.
void HeadlessDisplay::set_clipboard(ClipboardName name, ClipboardContent content) {
    std::lock_guard guard(driver_.mutex);
    driver_.clipboards[name] = std::move(content);
}

// Looks straight into the driver's store, so clipboard_reads does not count it. A clipboard that
// was never filled gives empty content.
ClipboardContent HeadlessDisplay::clipboard(ClipboardName name) const {
    std::lock_guard guard(driver_.mutex);
    const auto found = driver_.clipboards.find(name);
    return found != driver_.clipboards.end() ? found->second : ClipboardContent{};
}

// Sends the target window a numbered flush request and waits for a frame that carries that number
// or a later one. After request 7, a frame with flush_serial 6 leaves the wait going, while 7 or 8
// ends it.
bool HeadlessDisplay::settle(std::chrono::milliseconds timeout) {
    int64 serial = 0;
    {
        std::lock_guard guard(driver_.mutex);
        serial = driver_.next_serial++;
    }
    // Queued behind every injected event, so the window answers it after
    // them. The surface it went to is the one waited for: a window that
    // opens meanwhile (an alert) does not answer it.
    auto asked = std::make_shared<std::optional<SurfaceId>>();
    // asked is shared and not captured by reference: after a timeout this call returns, and the
    // queued work may still run and write to it.
    run_on_display_thread([this, serial, asked](DisplaySink&) {
        std::optional<SurfaceId> id;
        {
            // asked is written under the mutex because the waiting thread reads it under the same
            // one.
            std::lock_guard guard(driver_.mutex);
            id = driver_.target();
            *asked = id;
        }
        driver_.presented.notify_all();
        if (!id)
            return;
        BMessage message(DISPLAY_FLUSH_REQUEST);
        message.AddInt64("serial", serial);
        deliver_to(*id, std::move(message));
    });
    // The wait gives up the mutex while it sleeps, which lets the display thread fill asked and
    // store the frame.
    std::unique_lock guard(driver_.mutex);
    return driver_.presented.wait_for(guard, timeout, [&] {
        if (!asked->has_value())
            return false;
        // A surface destroyed meanwhile is no longer found, so the call runs to its timeout and
        // returns false, as it does when there was no window to ask.
        const auto found = driver_.surfaces.find(**asked);
        return found != driver_.surfaces.end() && found->second.presented_serial >= serial;
    });
}

rgb_color HeadlessDisplay::pixel(int x, int y) const {
    std::lock_guard guard(driver_.mutex);
    const HeadlessSurface* surface = driver_.target_surface();
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->frame->width ||
        y >= surface->frame->height)
        return {};
    // Rows follow each other without gaps: in a frame 4 wide, pixel (3, 2) is word 2 * 4 + 3 = 11.
    const uint32 value =
        surface->frame->words()[static_cast<std::size_t>(y) * surface->frame->width + x];
    // A word holds red, green and blue from bit 16 down, so 0xff102030 gives 0x10, 0x20, 0x30. Its
    // top byte is ignored.
    return rgb_color{static_cast<uint8>(value >> 16), static_cast<uint8>(value >> 8),
                     static_cast<uint8>(value), 255};
}

DisplayFrame HeadlessDisplay::frame() const {
    std::lock_guard guard(driver_.mutex);
    const HeadlessSurface* surface = driver_.target_surface();
    if (surface == nullptr)
        return DisplayFrame{};
    // A copy of its own: the window draws on once the display has let go.
    DisplayFrame copy = *surface->frame;
    // When shown is set, the picture is in the buffer it points to. That is copied into pixels and
    // the pointer dropped, so callers such as write_png can read pixels alone.
    if (copy.shown) {
        copy.pixels = *copy.shown;
        copy.shown.reset();
    }
    return copy;
}

// Works on the copy from frame(), so the driver's mutex is free during the file write. No surface
// or an empty frame gives false and writes nothing.
bool HeadlessDisplay::write_png(const std::string& path) const {
    const DisplayFrame image = frame();
    if (image.width <= 0 || image.height <= 0)
        return false;
    // RGB24 uses 32-bit words with the colours in the same places as the frame's words and ignores
    // the top byte, so the PNG carries no alpha.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row, since cairo chooses its own stride in bytes, which may be more than width
    // * 4.
    for (int32 y = 0; y < image.height; ++y)
        std::memcpy(data + y * stride,
                    image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                    static_cast<std::size_t>(image.width) * sizeof(uint32));
    // Cairo has to be told of pixels changed directly in its memory before it reads them again for
    // the PNG.
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool HeadlessDisplay::has_surface() const {
    std::lock_guard guard(driver_.mutex);
    return !driver_.surfaces.empty();
}

int32 HeadlessDisplay::surface_count() const {
    std::lock_guard guard(driver_.mutex);
    return static_cast<int32>(driver_.surfaces.size());
}

std::string HeadlessDisplay::title() const {
    std::lock_guard guard(driver_.mutex);
    const HeadlessSurface* surface = driver_.target_surface();
    return surface != nullptr ? surface->layout.title : std::string();
}

BPoint HeadlessDisplay::position() const {
    std::lock_guard guard(driver_.mutex);
    const HeadlessSurface* surface = driver_.target_surface();
    return surface != nullptr ? surface->layout.position : BPoint();
}

bool HeadlessDisplay::visible() const {
    std::lock_guard guard(driver_.mutex);
    const HeadlessSurface* surface = driver_.target_surface();
    return surface != nullptr && surface->visible;
}

int32 HeadlessDisplay::raise_count() const {
    std::lock_guard guard(driver_.mutex);
    const HeadlessSurface* surface = driver_.target_surface();
    return surface != nullptr ? surface->raised : 0;
}

// Counts frames over all surfaces, including closed ones, and not just those of the target.
int64 HeadlessDisplay::presented_count() const {
    std::lock_guard guard(driver_.mutex);
    return driver_.presented_count;
}

int64 HeadlessDisplay::accessible_published() const {
    return accessible_published_.load();
}

// Shares one counter with update_accessible, so a full state and a change each add 1.
void HeadlessDisplay::publish_accessible(SurfaceId surface, AccessibleWindow window) {
    ++accessible_published_;
    DisplayCore::publish_accessible(surface, std::move(window));
}

void HeadlessDisplay::update_accessible(SurfaceId surface, AccessibleWindow changed) {
    ++accessible_published_;
    DisplayCore::update_accessible(surface, std::move(changed));
}
