// SPDX-License-Identifier: MIT
#include "platform/interface/window.h"

#include "platform/app/clipboard.h"
#include "platform/app/display_backend.h"
#include "platform/app/message.h"
#include "platform/app/message_queue.h"
#include "platform/interface/look_colours.h"
#include "platform/interface/painter.h"
#include "platform/interface/view.h"
#include "platform/support/utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <future>

// What the display holds of a window: posting to its queue, weakly, so that
// input for a window that has gone is dropped.
class WindowPort : public DisplayClient {
public:
    explicit WindowPort(std::weak_ptr<MessageQueue> queue) : queue_(std::move(queue)) {}

    void deliver(BMessage message) override {
        if (const std::shared_ptr<MessageQueue> queue = queue_.lock())
            queue->push(std::move(message), nullptr);
    }

private:
    std::weak_ptr<MessageQueue> queue_;
};

namespace {

int32 pixels_for(float extent) {
    return static_cast<int32>(std::lround(extent)) + 1;
}

} // namespace

BWindow::BWindow(BRect frame, const char* title, window_type, uint32 flags, uint32)
    : BLooper(title), title_(title != nullptr ? title : ""), flags_(flags), frame_(frame),
      scale_(std::max<int32>(1, display_backend().scale())),
      backing_(std::make_unique<BackingStore>(pixels_for(frame.Width()) * scale_,
                                              pixels_for(frame.Height()) * scale_)) {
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
        SurfaceSpec layout;
        layout.position = frame_.LeftTop();
        layout.width = backing_->width();
        layout.height = backing_->height();
        layout.title = title_;
        layout.window_class = window_class_;
        layout.icons = icons_;
        layout.resizable = (flags_ & B_NOT_RESIZABLE) == 0;
        layout.popup = popup_;
        layout.modal_to = modal_to_;
        surface_ = display.open_surface(layout, port_);
        has_surface_ = true;
        if (dialog_token_)
            *dialog_token_ = surface_;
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

void BWindow::set_modal_to(BWindow* owner) {
    if (owner == nullptr || !owner->has_surface_ || shown_once_)
        return;
    modal_to_ = owner->surface_;
    // Centred over the owner, in screen pixels, and kept on the screen.
    const float scale = static_cast<float>(scale_);
    const BRect over = owner->frame_;
    const float width = frame_.Width() * scale;
    const float height = frame_.Height() * scale;
    BPoint where(over.left + (over.Width() * static_cast<float>(owner->scale_) - width) / 2,
                 over.top + (over.Height() * static_cast<float>(owner->scale_) - height) / 2);
    const BPoint screen = display_backend().screen_size();
    if (screen.x > 0 && screen.y > 0) {
        where.x = std::min(where.x, screen.x - width);
        where.y = std::min(where.y, screen.y - height);
    }
    frame_.OffsetTo(std::floor(std::max(0.0f, where.x)), std::floor(std::max(0.0f, where.y)));
    dialog_token_ = std::make_shared<SurfaceId>(0);
    owner->modal_dialog_ = dialog_token_;
}

bool BWindow::accepts_message(const BMessage& message) {
    const std::shared_ptr<SurfaceId> dialog = modal_dialog_.lock();
    if (!dialog)
        return true;
    switch (message.what) {
    case B_MOUSE_DOWN:
        if (*dialog != 0)
            display_backend().raise(*dialog);
        return false;
    case B_MOUSE_UP:
    case B_MOUSE_MOVED:
    case B_KEY_DOWN:
    case B_SIMPLE_DATA:
    case B_PASTE:
        return false;
    default:
        return true;
    }
}

void BWindow::Hide() {
    if (hidden_)
        return;
    hidden_ = true;
    if (has_surface_)
        display_backend().set_visible(surface_, false);
}

void BWindow::Activate(bool active) {
    if (active && has_surface_)
        display_backend().raise(surface_);
}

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

void BWindow::DispatchMessage(BMessage* message, BHandler* target) {
    switch (message->what) {
    case B_MOUSE_DOWN:
    case B_MOUSE_MOVED:
    case B_MOUSE_UP:
        handle_mouse(message);
        return;
    case B_KEY_DOWN:
        handle_key(message);
        return;
    case B_WINDOW_MOVED: {
        BPoint where;
        if (message->FindPoint("where", &where) != B_OK)
            return;
        frame_.OffsetTo(where.x, where.y);
        FrameMoved(where);
        return;
    }
    case B_WINDOW_ACTIVATED: {
        bool active = false;
        if (message->FindBool("active", &active) == B_OK)
            WindowActivated(active);
        return;
    }
    case APP_ACTIVATE_WINDOWS:
        Activate();
        return;
    case DISPLAY_FLUSH_REQUEST: {
        // Everything queued before the answer is handled first, including
        // what handling it posts.
        if (queued_count() > 0) {
            PostMessage(message);
            return;
        }
        int64 serial = 0;
        message->FindInt64("serial", &serial);
        redraw();
        if (has_surface_)
            present(true, serial);
        return;
    }
    default:
        BLooper::DispatchMessage(message, target);
    }
}

void BWindow::handle_mouse(BMessage* message) {
    BPoint where;
    if (message->FindPoint("where", &where) != B_OK)
        return;
    BView* hit = nullptr;
    for (auto child = children_.rbegin(); child != children_.rend() && hit == nullptr; ++child)
        hit = (*child)->view_at((*child)->ConvertFromWindow(where));

    int32 buttons = 0;
    message->FindInt32("buttons", &buttons);
    if (message->what == B_MOUSE_DOWN && mouse_target_ == nullptr && (buttons & 2) != 0 &&
        (buttons & 1) == 0 && (hit == nullptr || !hit->takes_secondary_click())) {
        BMessage context(B_CONTEXT_CLICK);
        context.AddPoint("where", where);
        MessageReceived(&context);
        return;
    }

    // The view that took the press gets every move and the release.
    BView* target = mouse_target_ != nullptr ? mouse_target_ : hit;
    if (message->what == B_MOUSE_DOWN)
        target = mouse_target_ = hit;
    else if (message->what == B_MOUSE_UP)
        mouse_target_ = nullptr;
    if (target == nullptr || !input_allowed(target))
        return;

    const BPoint local = target->ConvertFromWindow(where);
    switch (message->what) {
    case B_MOUSE_DOWN:
        target->MouseDown(local);
        break;
    case B_MOUSE_UP:
        target->MouseUp(local);
        break;
    default:
        target->MouseMoved(local, target->Bounds().Contains(local) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW,
                           nullptr);
        break;
    }
}

void BWindow::handle_key(BMessage* message) {
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) != B_OK || bytes[0] == '\0')
        return;
    int32 modifiers = 0;
    message->FindInt32("modifiers", &modifiers);
    if (handle_shortcut(bytes, modifiers))
        return;
    if ((bytes[0] == B_MENU_KEY_BYTE || bytes[0] == B_F10_KEY) && bytes[1] == '\0') {
        // The context menu a secondary click would open, below the focused
        // control's left edge (the window's middle with nothing focused).
        if (bytes[0] == B_F10_KEY && (modifiers & B_SHIFT_KEY) == 0)
            return;
        const BRect bounds = Bounds();
        BPoint where((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        if (focus_ != nullptr) {
            const BRect focused = focus_->ConvertToWindow(focus_->Bounds());
            where = BPoint(focused.left, focused.bottom);
        }
        BMessage context(B_CONTEXT_CLICK);
        context.AddPoint("where", where);
        MessageReceived(&context);
        return;
    }
    if (bytes[0] == B_TAB && bytes[1] == '\0') {
        move_focus((modifiers & B_SHIFT_KEY) == 0);
        return;
    }
    for (const char* at = bytes; *at != '\0';) {
        // One character at a time; a byte that starts none goes on its own.
        const auto length = static_cast<int32>(std::max<std::size_t>(utf8_character_length(at), 1));
        // Focus may move, or the view go, while the text is handed out.
        BView* focus = focus_;
        if (focus == nullptr || !input_allowed(focus))
            return;
        const std::string character(at, static_cast<std::size_t>(length));
        focus->KeyDown(character.c_str(), length);
        at += length;
    }
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message) {
    const std::unique_ptr<BMessage> owned(message);
    if (owned == nullptr || key > 0x7f)
        return;
    const char letter = static_cast<char>(std::tolower(static_cast<int>(key)));
    const bool shift = (modifiers & B_SHIFT_KEY) != 0;
    for (Shortcut& shortcut : shortcuts_) {
        if (shortcut.key == letter && shortcut.shift == shift) {
            shortcut.message = *owned;
            return;
        }
    }
    shortcuts_.push_back({letter, shift, *owned});
}

bool BWindow::handle_shortcut(const char* bytes, int32 modifiers) {
    if ((modifiers & B_CONTROL_KEY) == 0)
        return false;
    if (bytes[1] != '\0')
        return true;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[0])));
    const bool shift = (modifiers & B_SHIFT_KEY) != 0;
    for (const Shortcut& shortcut : shortcuts_) {
        if (shortcut.key == letter && shortcut.shift == shift) {
            BMessage copy = shortcut.message;
            PostMessage(&copy);
            break;
        }
    }
    return true;
}

void BWindow::start_drag(const BMessage& message) {
    if (has_surface_)
        display_backend().start_drag(surface_, clipboard_content(message));
}

void BWindow::pick_screen_colour() {
    if (!has_surface_) {
        BMessage refused = screen_pick_message(B_ERROR, {}, "the window is not shown");
        MessageReceived(&refused);
        return;
    }
    display_backend().pick_screen_colour(surface_);
}

BPoint BWindow::ConvertToScreen(BPoint point) const {
    return BPoint(frame_.left + point.x * static_cast<float>(scale_),
                  frame_.top + point.y * static_cast<float>(scale_));
}

void BWindow::move_focus(bool forward) {
    std::vector<BView*> stops;
    for (const auto& child : children_)
        collect_tab_stops(child.get(), &stops);
    if (stops.empty())
        return;
    std::size_t next = forward ? 0 : stops.size() - 1;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] == focus_) {
            next = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
            break;
        }
    }
    stops[next]->MakeFocus(true);
}

bool BWindow::input_allowed(const BView* view) {
    for (; view != nullptr; view = view->Parent())
        if (!view->accepts_input())
            return false;
    return true;
}

void BWindow::collect_tab_stops(BView* view, std::vector<BView*>* stops) {
    if (view->is_tab_stop() && input_allowed(view))
        stops->push_back(view);
    for (int32 i = 0; i < view->CountChildren(); ++i)
        collect_tab_stops(view->ChildAt(i), stops);
}

void BWindow::invalidate_rect(BRect window_rect) {
    const BRect clipped = window_rect & Bounds();
    if (!clipped.IsValid())
        return;
    dirty_ = dirty_.IsValid() ? (dirty_ | clipped) : clipped;
}

void BWindow::set_focus(BView* view) {
    focus_ = view;
}

void BWindow::forget_view(BView* view) {
    if (focus_ == view)
        focus_ = nullptr;
    if (mouse_target_ == view)
        mouse_target_ = nullptr;
}

void BWindow::after_dispatch() {
    // One frame for a run of messages: what is still queued (the rest of a
    // click, the message a control sent) is drawn into the same frame.
    if (dirty_.IsValid() && queued_count() == 0) {
        redraw();
        if (has_surface_)
            present(true, 0);
    }
}

void BWindow::loop_ended() {
    Lock();
    delete this;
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
