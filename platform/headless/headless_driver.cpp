// SPDX-License-Identifier: MIT
#include "platform/headless/headless_driver.h"

// Keeps in memory what a real display would hold: surfaces with their latest frame, clipboards,
// drags and the state of a pick. The core drives these methods while HeadlessDisplay reads the
// same fields from a test's thread, so both sides lock the mutex. target and target_surface take
// no lock and rely on the caller holding it. open has to come first, as it stores the sink that
// read_clipboard answers through.
bool HeadlessDriver::open(DisplaySink& sink, Deadlines&, const std::function<void()>&) {
    sink_ = &sink;
    return true;
}

void HeadlessDriver::create_surface(SurfaceId id, const SurfaceLayout& layout) {
    std::lock_guard guard(mutex);
    HeadlessSurface& surface = surfaces[id];
    surface.layout = layout;
    // A surface starts with an opaque black frame of its full size, so readers find a frame before
    // the first present. A 4 by 3 layout gets 12 words.
    auto black = std::make_shared<DisplayFrame>();
    black->width = layout.width;
    black->height = layout.height;
    black->pixels.assign(static_cast<std::size_t>(layout.width) *
                             static_cast<std::size_t>(layout.height),
                         0xff000000u);
    surface.frame = std::move(black);
}

void HeadlessDriver::present(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                             std::function<void()> done) {
    {
        std::lock_guard guard(mutex);
        const auto found = surfaces.find(id);
        if (found != surfaces.end() && frame) {
            // Kept, not copied: a presented frame is never written again.
            found->second.frame = frame;
            // A serial of 0 marks a frame that answers no flush request, so the last answered
            // serial stands and settle is not misled.
            if (frame->flush_serial != 0)
                found->second.presented_serial = frame->flush_serial;
            ++presented_count;
        }
    }
    presented.notify_all();
    // Runs with the mutex released, so the callback may call back into the display.
    done();
}

// An id that is no longer in the map is ignored, here as in hide, move and raise.
void HeadlessDriver::show(SurfaceId id) {
    std::lock_guard guard(mutex);
    if (const auto found = surfaces.find(id); found != surfaces.end())
        found->second.visible = true;
}

void HeadlessDriver::hide(SurfaceId id) {
    std::lock_guard guard(mutex);
    if (const auto found = surfaces.find(id); found != surfaces.end())
        found->second.visible = false;
}

void HeadlessDriver::move(SurfaceId id, BPoint left_top) {
    std::lock_guard guard(mutex);
    if (const auto found = surfaces.find(id); found != surfaces.end())
        found->second.layout.position = left_top;
}

void HeadlessDriver::raise(SurfaceId id) {
    std::lock_guard guard(mutex);
    if (const auto found = surfaces.find(id); found != surfaces.end())
        ++found->second.raised;
}

void HeadlessDriver::destroy_surface(SurfaceId id, bool) {
    {
        std::lock_guard guard(mutex);
        surfaces.erase(id);
    }
    presented.notify_all();
}

// Returns the reason for a refusal, or nothing once the pick is under way.
std::optional<std::string> HeadlessDriver::start_pick() {
    std::lock_guard guard(mutex);
    if (refuse_picks)
        return "the pointer is held by another program";
    picking = true;
    return std::nullopt;
}

void HeadlessDriver::abandon_pick() {
    std::lock_guard guard(mutex);
    picking = false;
}

// Held at once, so that a test reads back what was just committed.
bool HeadlessDriver::own_clipboard(ClipboardName name, ClipboardContent content) {
    std::lock_guard guard(mutex);
    clipboards[name] = std::move(content);
    return true;
}

void HeadlessDriver::read_clipboard(ClipboardName name) {
    ClipboardRead read;
    {
        std::lock_guard guard(mutex);
        ++clipboard_reads;
        if (const auto found = clipboards.find(name); found != clipboards.end()) {
            // Empty text is left out, so a clipboard with only a colour offers no text. A
            // clipboard never filled still gets an answer, an empty one, and its reader is not
            // left waiting.
            if (!found->second.text.empty())
                read.texts.push_back(found->second.text);
            read.colour = found->second.colour;
            read.files = found->second.files;
        }
    }
    // Sent after the lock is released, as the sink may lead back into the driver.
    sink_->clipboard_arrived(name, std::move(read));
}

void HeadlessDriver::start_drag(SurfaceId, ClipboardContent content) {
    std::lock_guard guard(mutex);
    drags.push_back(std::move(content));
}

// A hidden surface (a menu on its way out) takes no input: the newest shown
// one does, or the newest of all when none is shown yet.
std::optional<SurfaceId> HeadlessDriver::target() const {
    // Searched from the back of the map, so the newest of several equal titles wins. A title that
    // no shown surface has falls through to the choice below.
    if (!aimed_title.empty())
        for (auto surface = surfaces.rbegin(); surface != surfaces.rend(); ++surface)
            if (surface->second.visible && surface->second.layout.title == aimed_title)
                return surface->first;
    for (auto surface = surfaces.rbegin(); surface != surfaces.rend(); ++surface)
        if (surface->second.visible)
            return surface->first;
    if (surfaces.empty())
        return std::nullopt;
    return surfaces.rbegin()->first;
}

// The pointer leads into the map, so it is good only while the caller keeps the mutex.
const HeadlessSurface* HeadlessDriver::target_surface() const {
    const std::optional<SurfaceId> id = target();
    return id ? &surfaces.at(*id) : nullptr;
}
