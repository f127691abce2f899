// SPDX-License-Identifier: MIT
// Input routed to the views: the mouse, keys, focus and its tab order, and
// shortcuts.
#include "platform/app/display_backend.h"
#include "platform/app/message.h"
#include "platform/interface/accessible_tree.h"
#include "platform/interface/view.h"
#include "platform/interface/window.h"
#include "platform/support/utf8.h"

#include <algorithm>
#include <cctype>

// Takes the window's messages from the looper and turns pointer, key and focus events into calls
// on its views. A press goes to the view under the pointer, which mouse_target_ then holds until
// the release; keys are offered to the shortcuts, the context menu keys, the tab key and at last,
// as text, to focus_. input_allowed guards pointer, text and tab order alike, so a view with a
// refusing ancestor gets none of them. focus_, mouse_target_ and tab_order_ are plain pointers, so
// forget_view has to run before a view goes.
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
        // The display's own placement of a new window is no move of the
        // window: the place it was given stays the one it keeps.
        bool placed = false;
        if (message->FindBool("placed", &placed) != B_OK || !placed)
            FrameMoved(where);
        return;
    }
    case B_WINDOW_ACTIVATED: {
        bool active = false;
        if (message->FindBool("active", &active) == B_OK) {
            active_ = active;
            WindowActivated(active);
        }
        return;
    }
    case B_ACCESSIBILITY_ON:
        // Also when a bridge starts again: it has seen nothing yet.
        accessible_ = true;
        published_.reset();
        return;
    case B_ACCESSIBLE_REQUEST:
        handle_accessible_request(*message);
        return;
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
        // With nothing dirty this returns at once, yet present still runs, so a window with a
        // surface answers the serial even when no pixel changed.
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
    // Searched from last to first, so where two children overlap the later one gets the pointer.
    for (auto child = children_.rbegin(); child != children_.rend() && hit == nullptr; ++child)
        hit = (*child)->view_at((*child)->ConvertFromWindow(where));

    int32 buttons = 0;
    message->FindInt32("buttons", &buttons);
    // A secondary press with the primary button up, and no press already held, becomes a context
    // click for the window itself: buttons 2 qualifies, buttons 3 does not. It leaves
    // mouse_target_ unset, so no view is tied to it.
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
    // Checked after mouse_target_ is updated: a press on a refusing view still holds the pointer,
    // so dragging on over another view does not reach that one.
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
        context.AddBool("keyboard", true);
        MessageReceived(&context);
        return;
    }
    if (bytes[0] == B_TAB && bytes[1] == '\0') {
        move_focus((modifiers & B_SHIFT_KEY) == 0);
        return;
    }
    // For an "a" followed by a two-byte character, KeyDown runs twice, with lengths 1 and 2. The
    // minimum length of 1 keeps the loop moving.
    for (const char* at = bytes; *at != '\0';) {
        // One character at a time; a byte that starts none goes on its own.
        const auto length = static_cast<int32>(std::max<std::size_t>(utf8_character_length(at), 1));
        // Focus may move, or the view go, while the text is handed out.
        BView* focus = focus_;
        // Asked again for each character; the rest of the text is dropped once nothing can take
        // it.
        if (focus == nullptr || !input_allowed(focus))
            return;
        const std::string character(at, static_cast<std::size_t>(length));
        focus->KeyDown(character.c_str(), length);
        at += length;
    }
}

// Owns message from the call on and frees it on return, also when the shortcut is refused; the
// table keeps a copy. Only Shift is read from modifiers, as handle_shortcut requires Control for
// all of them. The same letter and Shift state added again replaces the message.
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

// True means the key is used up. With Control held that is so even when no shortcut matches, so
// such keys are never typed into a view. Both sides compare in lower case and Shift counts
// separately: Control+S and Control+Shift+S are two shortcuts.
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

void BWindow::SetTabOrder(std::vector<BView*> views) {
    tab_order_ = std::move(views);
}

std::vector<BView*> BWindow::tab_stops() const {
    std::vector<BView*> stops;
    for (const auto& child : children_)
        collect_tab_stops(child.get(), &stops);
    // Each stop ranks by the first listed view it lies in; the rest after.
    const auto rank = [this](const BView* stop) {
        for (std::size_t i = 0; i < tab_order_.size(); ++i)
            for (const BView* view = stop; view != nullptr; view = view->Parent())
                if (view == tab_order_[i])
                    return i;
        return tab_order_.size();
    };
    // Stable, so stops of equal rank keep their tree order. With tab_order_ {A, B} and stops x (in
    // neither), b (in B), a (in A), the ranks are 2, 1, 0 and the order becomes a, b, x.
    std::stable_sort(stops.begin(), stops.end(),
                     [&](const BView* a, const BView* b) { return rank(a) < rank(b); });
    return stops;
}

void BWindow::move_focus(bool forward) {
    const std::vector<BView*> stops = tab_stops();
    if (stops.empty())
        return;
    // Stands when focus_ is not among the stops: the first going forward, the last going back.
    std::size_t next = forward ? 0 : stops.size() - 1;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] == focus_) {
            // Wraps at both ends: of three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
            // Adding the size first keeps the unsigned index from dropping below zero.
            next = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
            break;
        }
    }
    stops[next]->MakeFocus(true);
}

// Walks to the top of the tree, so one refusing ancestor shuts off everything below it. A null
// view gives true, so callers test for null themselves.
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

void BWindow::set_focus(BView* view) {
    focus_ = view;
}

// Clears the pointers to this one view, not to its children, which need calls of their own.
void BWindow::forget_view(BView* view) {
    if (accessible_ids_)
        accessible_ids_->forget(view);
    if (accessible_) {
        accessible_changed_.erase(view);
        accessible_views_changed_ = true;
    }
    if (focus_ == view)
        focus_ = nullptr;
    if (mouse_target_ == view)
        mouse_target_ = nullptr;
    std::erase(tab_order_, view);
}
