// SPDX-License-Identifier: MIT
// The dirty region, drawn into the backing store and put on the surface.
#include "platform/app/display_backend.h"
#include "platform/interface/look_colours.h"
#include "platform/interface/painter.h"
#include "platform/interface/view.h"
#include "platform/interface/window.h"

#include <cmath>
#include <future>

void BWindow::Sync() {
    redraw();
    if (has_surface_)
        present(true, 0);
}

void BWindow::Flush() {
    redraw();
    if (has_surface_)
        present(false, 0);
}

void BWindow::invalidate_rect(BRect window_rect) {
    const BRect clipped = window_rect & Bounds();
    if (!clipped.IsValid())
        return;
    dirty_ = dirty_.IsValid() ? (dirty_ | clipped) : clipped;
}

void BWindow::after_dispatch() {
    // One frame for a run of messages: what is still queued (the rest of a
    // click, the message a control sent) is drawn into the same frame.
    if (queued_count() != 0)
        return;
    if (dirty_.IsValid()) {
        redraw();
        if (has_surface_)
            present(true, 0);
    }
    publish_accessible_if_changed();
}

void BWindow::redraw() {
    if (!dirty_.IsValid())
        return;
    // Whole pixels around the dirty area.
    const BRect clip(std::floor(dirty_.left), std::floor(dirty_.top), std::ceil(dirty_.right),
                     std::ceil(dirty_.bottom));
    dirty_ = BRect();
    cairo_t* cr = cairo_create(backing_->surface());
    ViewPainter painter(cr, *backing_, scale_, clip);
    painter.set_colour(look::window_face);
    painter.fill_rect(clip);
    for (const auto& child : children_)
        child->draw_tree(painter, clip);
    cairo_destroy(cr);
}

void BWindow::present(bool wait, int64 flush_serial) {
    std::shared_ptr<DisplayFrame> frame = backing_->snapshot();
    frame->flush_serial = flush_serial;
    DisplayBackend& display = display_backend();
    if (!wait) {
        display.present(surface_, std::move(frame), [] {});
        return;
    }
    auto presented = std::make_shared<std::promise<void>>();
    std::future<void> done = presented->get_future();
    display.present(surface_, std::move(frame), [presented] { presented->set_value(); });
    done.wait();
}
