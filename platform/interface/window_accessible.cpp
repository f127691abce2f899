// SPDX-License-Identifier: MIT
// The window as a screen reader sees it: its state published when it
// changed, and the reader's requests carried out as the user's own input.
#include "platform/app/display_backend.h"
#include "platform/interface/accessible_tree.h"
#include "platform/interface/menu_item.h"
#include "platform/interface/view.h"
#include "platform/interface/window.h"

#include <algorithm>
#include <cmath>

void BWindow::publish_accessible_if_changed() {
    if (!accessible_ || !accessible_stale_ || !has_surface_)
        return;
    accessible_stale_ = false;
    if (!accessible_ids_)
        accessible_ids_ = std::make_unique<AccessibleIds>();
    AccessibleWindowFrame frame;
    frame.title = title_;
    frame.popup = popup_;
    frame.alert = alert_;
    frame.active = active_;
    frame.left_top = frame_.LeftTop();
    frame.scale = scale_;
    frame.bounds = Bounds();
    std::vector<BView*> views;
    for (const auto& child : children_)
        views.push_back(child.get());
    AccessibleWindow now = build_accessible_window(
        frame, views, *accessible_ids_, [this](uint32 what) { return key_binding_for(what); });
    if (published_ && *published_ == now)
        return;
    published_ = std::make_unique<AccessibleWindow>(now);
    display_backend().publish_accessible(surface_, std::move(now));
}

std::string BWindow::key_binding_for(uint32 what) const {
    for (const Shortcut& shortcut : shortcuts_)
        if (shortcut.message.what == what)
            return accessible_key_binding(shortcut.key, shortcut.shift ? B_SHIFT_KEY : 0);
    return {};
}

void BWindow::handle_accessible_request(const BMessage& message) {
    if (has_surface_)
        display_backend().accessible_request_taken(surface_);
    int32 node = 0;
    int32 request = 0;
    const char* text = "";
    if (!accessible_ids_ || message.FindInt32("node", &node) != B_OK ||
        message.FindInt32("request", &request) != B_OK)
        return;
    message.FindString("text", &text);
    const std::optional<AccessibleIds::Object> object =
        accessible_ids_->find(static_cast<uint32>(node));
    if (!object)
        return;
    BView* view = object->view;
    const AccessibleDescription description = view->describe_accessible();
    BRect target = view->Bounds();
    if (object->part >= 0 && static_cast<std::size_t>(object->part) < description.parts.size())
        target = description.parts[static_cast<std::size_t>(object->part)].frame;
    else if (object->part == accessible_view_label && description.label)
        target = description.label->frame;
    const BRect in_window = view->ConvertToWindow(target);
    const BPoint centre(std::floor((in_window.left + in_window.right) / 2),
                        std::floor((in_window.top + in_window.bottom) / 2));
    // Posted, not called: the input takes its turn behind what is queued,
    // as the user's would.
    const auto click = [this, centre] {
        BMessage down = mouse_message(B_MOUSE_DOWN, centre, 1);
        BMessage up = mouse_message(B_MOUSE_UP, centre, 0);
        PostMessage(&down);
        PostMessage(&up);
    };
    switch (static_cast<AccessibleRequest>(request)) {
    case AccessibleRequest::click:
    case AccessibleRequest::select:
        click();
        return;
    case AccessibleRequest::set_text: {
        if (!description.text || object->part != accessible_view_itself)
            return;
        // The user clicks into the field (arriving selects its text), clears
        // what is there, types the new text and presses Enter.
        if (!view->IsFocus())
            click();
        const std::size_t clear = std::max<std::size_t>(description.text->size(), 1);
        BMessage erase = key_message(std::string(clear, B_BACKSPACE), 0);
        BMessage typed = key_message(text, 0);
        BMessage enter = key_message(std::string(1, B_ENTER), 0);
        PostMessage(&erase);
        if (text[0] != '\0')
            PostMessage(&typed);
        PostMessage(&enter);
        return;
    }
    case AccessibleRequest::focus:
        // As Tab would: only to a view Tab stops at.
        if (view->is_tab_stop() && input_allowed(view))
            view->MakeFocus(true);
        return;
    }
}
