// SPDX-License-Identifier: MIT
// A window's life: its surface shown and hidden, its views, a dialog's
// owner, its end.
#include "platform/interface/window.h"

#include "platform/app/clipboard.h"
#include "platform/app/display_backend.h"
#include "platform/app/message.h"
#include "platform/app/message_queue.h"
#include "platform/interface/accessible_tree.h"
#include "platform/interface/dialog_placement.h"
#include "platform/interface/painter.h"
#include "platform/interface/view.h"

#include <algorithm>
#include <cmath>

// What the display holds of a window: posting to its queue, weakly, so that
// input for a window that has gone is dropped.
class WindowPort : public DisplayClient {
public:
    explicit WindowPort(std::weak_ptr<MessageQueue> queue) : queue_(std::move(queue)) {}

    void deliver(BMessage message) override {
        // The locked pointer keeps the queue alive until the push is done, even if the window goes
        // meanwhile.
        if (const std::shared_ptr<MessageQueue> queue = queue_.lock())
            queue->push(std::move(message), nullptr);
    }

private:
    std::weak_ptr<MessageQueue> queue_;
};

namespace {

// An extent runs from the first pixel to the last, so 99 means 100 pixels.
int32 pixels_for(float extent) {
    return static_cast<int32>(std::lround(extent)) + 1;
}

} // namespace

// The frame's size is in units and the backing store's in pixels: a Width() of 99 at scale 2 gives
// (99 + 1) * 2 = 200. The scale is held to at least 1. backing_ reads scale_, so scale_ must stay
// declared before it.
BWindow::BWindow(BRect frame, const char* title, window_type, uint32 flags, uint32)
    : BLooper(title), title_(title != nullptr ? title : ""), flags_(flags), frame_(frame),
      scale_(std::max<int32>(1, display_backend().scale())),
      backing_(std::make_unique<BackingStore>(pixels_for(frame.Width()) * scale_,
                                              pixels_for(frame.Height()) * scale_)) {
    // Everything starts dirty, so that the first redraw covers the whole window.
    invalidate_rect(Bounds());
}

BWindow::~BWindow() {
    // Views go first: they report to the window as they die.
    children_.clear();
    if (has_surface_)
        display_backend().close_surface(surface_);
}

BRect BWindow::Bounds() const {
    return BRect(0, 0, frame_.Width(), frame_.Height());
}

BRect BWindow::Frame() const {
    return frame_;
}

void BWindow::AddChild(BView* view) {
    // A top view has no parent, so its window is tested as well; otherwise a view already in a
    // window could get a second owner.
    if (view == nullptr || view->Parent() != nullptr || view->Window() != nullptr)
        return;
    children_.emplace_back(view);
    view->attach_to(this);
}

BView* BWindow::ChildAt(int32 index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= children_.size())
        return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

int32 BWindow::CountChildren() const {
    return static_cast<int32>(children_.size());
}

void BWindow::set_surface_identity(std::string window_class, std::vector<SurfaceIcon> icons) {
    window_class_ = std::move(window_class);
    icons_ = std::move(icons);
}

void BWindow::Show() {
    if (!hidden_)
        return;
    hidden_ = false;
    DisplayBackend& display = display_backend();
    if (!shown_once_) {
        shown_once_ = true;
        port_ = std::make_shared<WindowPort>(queue());
        SurfaceLayout layout;
        layout.position = frame_.LeftTop();
        layout.width = backing_->width();
        layout.height = backing_->height();
        layout.title = title_;
        layout.window_class = window_class_;
        layout.icons = icons_;
        layout.resizable = (flags_ & B_NOT_RESIZABLE) == 0;
        layout.popup = popup_;
        layout.dialog_of = dialog_of_;
        surface_ = display.open_surface(layout, port_);
        has_surface_ = true;
        // The first frame is drawn and presented before the surface is made visible, and all of it
        // before Run(), while there is no loop thread to draw at the same time.
        redraw();
        present(false, 0);
        display.set_visible(surface_, true);
        if (Run() < 0) {
            // No thread to serve it: off the screen again, never started.
            hidden_ = true;
            display.set_visible(surface_, false);
        }
        return;
    }
    display.set_visible(surface_, true);
}

void BWindow::set_dialog_of(BWindow* owner) {
    // The owner's surface id goes into the layout, so the owner must have one. Once this window
    // has been shown its layout has been handed over, and a later call is ignored.
    if (owner == nullptr || !owner->has_surface_ || shown_once_)
        return;
    dialog_of_ = owner->surface_;
    const float scale = static_cast<float>(scale_);
    const float owner_scale = static_cast<float>(owner->scale_);
    const BRect over = owner->frame_;
    // A frame has its corner in screen pixels but its size in units, so only the size is scaled.
    // An owner at left 50 with Width() 99 at scale 2 reaches from 50 to 50 + 200 - 1 = 249.
    const BRect owner_pixels(over.left, over.top, over.left + (over.Width() + 1) * owner_scale - 1,
                             over.top + (over.Height() + 1) * owner_scale - 1);
    const BPoint where =
        place_dialog(owner_pixels, (frame_.Width() + 1) * scale, (frame_.Height() + 1) * scale,
                     display_backend().screen_size());
    // The first Show() takes the surface's position from frame_, so moving the frame is enough.
    frame_.OffsetTo(where.x, where.y);
}

void BWindow::Hide() {
    if (hidden_)
        return;
    // The surface and the loop thread both stay, which is why a later Show() only has to make the
    // surface visible again.
    hidden_ = true;
    if (has_surface_)
        display_backend().set_visible(surface_, false);
}

void BWindow::Activate(bool active) {
    // Passing false does nothing; the window is not lowered.
    if (active && has_surface_)
        display_backend().raise(surface_);
}

void BWindow::MessageReceived(BMessage* message) {
    BLooper::MessageReceived(message);
}

void BWindow::FrameMoved(BPoint) {}

void BWindow::WindowActivated(bool) {}

bool BWindow::QuitRequested() {
    return true;
}

void BWindow::Quit() {
    BLooper::Quit();
}

void BWindow::Draw(BRect) {}

void BWindow::start_drag(const BMessage& message) {
    if (has_surface_)
        display_backend().start_drag(surface_, clipboard_content(message));
}

void BWindow::pick_screen_colour() {
    if (!has_surface_) {
        // The refusal arrives where an answer would, but by a direct call: MessageReceived() runs
        // before this method returns, so a caller must have its own state ready before asking.
        BMessage refused = screen_pick_message(B_ERROR, {}, "the window is not shown");
        MessageReceived(&refused);
        return;
    }
    display_backend().pick_screen_colour(surface_);
}

BPoint BWindow::ConvertToScreen(BPoint point) const {
    // Only the point is scaled, as the corner is in screen pixels already: with left 50 and scale
    // 2, x = 10 lands on 70.
    return BPoint(frame_.left + point.x * static_cast<float>(scale_),
                  frame_.top + point.y * static_cast<float>(scale_));
}

// The window deletes itself when its loop ends, so it must come from new, and no pointer to it may
// be used afterwards. The lock is taken first because the destructor takes the views down, and
// they call back into the window.
void BWindow::loop_ended() {
    Lock();
    delete this;
}
