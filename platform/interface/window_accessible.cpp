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

void BWindow::accessible_view_changed(BView* view) {
    if (accessible_)
        accessible_changed_.insert(view);
}

void BWindow::publish_accessible_if_changed() {
    if (!accessible_ || !has_surface_)
        return;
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
    const auto key_binding = [this](uint32 what) { return key_binding_for(what); };
    // A moved, activated or retitled window, or one whose views came or
    // went, is built whole; otherwise only the views that changed.
    const bool whole = !published_ || accessible_views_changed_ || !(frame == published_frame_) ||
                       shortcuts_.size() != published_shortcuts_;
    if (!whole && accessible_changed_.empty())
        return;
    std::vector<std::pair<std::size_t, AccessibleNode>> changed;
    bool rebuilt = whole;
    for (auto view_at = accessible_changed_.begin();
         !rebuilt && view_at != accessible_changed_.end(); ++view_at) {
        BView* view = *view_at;
        const auto block = published_blocks_.find(view);
        if (block == published_blocks_.end()) {
            rebuilt = true; // a view the last tree did not have
            continue;
        }
        std::vector<AccessibleNode> nodes =
            build_accessible_view(frame, view, block->second.parent, *accessible_ids_, key_binding);
        if (nodes.size() != block->second.count) {
            rebuilt = true; // its own objects came or went
            continue;
        }
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] != published_->nodes[block->second.first + i])
                changed.emplace_back(block->second.first + i, std::move(nodes[i]));
    }
    accessible_changed_.clear();
    if (rebuilt) {
        accessible_views_changed_ = false;
        published_frame_ = frame;
        published_shortcuts_ = shortcuts_.size();
        std::vector<BView*> views;
        for (const auto& child : children_)
            views.push_back(child.get());
        AccessibleWindow now = build_accessible_window(frame, views, *accessible_ids_, key_binding,
                                                       &published_blocks_);
        if (published_ && *published_ == now)
            return;
        published_ = std::make_unique<AccessibleWindow>(now);
        display_backend().publish_accessible(surface_, std::move(now));
        return;
    }
    if (changed.empty())
        return;
    // In the tree's order, as the whole window would list them.
    std::sort(changed.begin(), changed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    AccessibleWindow update;
    update.title = published_->title;
    update.role = published_->role;
    update.states = published_->states;
    update.x = published_->x;
    update.y = published_->y;
    update.width = published_->width;
    update.height = published_->height;
    update.nodes.reserve(changed.size());
    for (auto& [index, node] : changed) {
        update.nodes.push_back(node);
        published_->nodes[index] = std::move(node);
    }
    display_backend().update_accessible(surface_, std::move(update));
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
