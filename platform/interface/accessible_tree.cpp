// SPDX-License-Identifier: MIT
#include "platform/interface/accessible_tree.h"

#include "platform/interface/view.h"

#include <algorithm>
#include <cmath>

// Gives each object of a view a lasting number and flattens views into a list of nodes whose
// parent ids hold the hierarchy. build_accessible_window walks whole view trees depth first
// through TreeBuilder, while build_accessible_view describes one view without its children. Both
// take their numbers from the AccessibleIds passed in, so a caller must keep one table across
// builds for ids to stay the same. Its two maps mirror each other and have to change together.
uint32 AccessibleIds::id_of(BView* view, int32 part) {
    // next_ is stored only if the pair is new. Numbering starts at 1, which leaves 0 free to mean
    // no label in labelled_by and the top level in parent.
    const auto [found, added] = ids_.try_emplace({view, part}, next_);
    if (added) {
        objects_[next_] = Object{view, part};
        ++next_;
    }
    return found->second;
}

std::optional<AccessibleIds::Object> AccessibleIds::find(uint32 id) const {
    const auto found = objects_.find(id);
    if (found == objects_.end())
        return std::nullopt;
    return found->second;
}

// Has to run before the view's address can be used again, or a new view there would inherit the
// old ids. Pairs sort by view and then by part, and the label and the view itself have negative
// parts, so the walk starts at INT32_MIN to catch them.
void AccessibleIds::forget(const BView* view) {
    for (auto at = ids_.lower_bound({view, INT32_MIN}); at != ids_.end() && at->first.first == view;
         at = ids_.erase(at))
        objects_.erase(at->second);
}

namespace {

// Collects nodes for one build. It keeps references to the frame, the ids and the key function, so
// it must not outlive them, and take() moves the nodes out, which ends its use.
class TreeBuilder {
public:
    TreeBuilder(const AccessibleWindowFrame& frame, AccessibleIds& ids,
                const std::function<std::string(uint32)>& key_binding_for,
                AccessibleViewBlocks* blocks)
        : frame_(frame), ids_(ids), key_binding_for_(key_binding_for), blocks_(blocks) {}

    // The view's own objects; its child views too when recursing.
    void add_view(BView* view, uint32 parent, bool recursing = true) {
        const std::size_t first = nodes_.size();
        AccessibleDescription description = view->describe_accessible();
        uint32 label_id = 0;
        if (description.label)
            label_id = add_part(view, accessible_view_label, *description.label, parent);
        // Stays the outer parent when the view has no role, so its parts and child views hang
        // where the view would have been.
        uint32 children_parent = parent;
        if (description.role) {
            AccessibleNode node;
            node.id = ids_.id_of(view, accessible_view_itself);
            node.parent = parent;
            node.role = *description.role;
            node.states = description.states;
            node.name = std::move(description.name);
            node.description = std::move(description.description);
            node.text = std::move(description.text);
            node.action = std::move(description.action);
            node.key_binding = std::move(description.key_binding);
            // A key binding the view gives itself wins; the window is asked only when there is
            // none and the view sends a message code.
            if (node.key_binding.empty() && description.invokes != 0 && key_binding_for_)
                node.key_binding = key_binding_for_(description.invokes);
            node.labelled_by = label_id;
            // Clamped before the cast, as -1 would become 4294967295 columns.
            node.columns = static_cast<uint32>(std::max(description.columns, 0));
            node.value = description.value;
            place(node, view->ConvertToWindow(description.frame.value_or(view->Bounds())));
            children_parent = node.id;
            nodes_.push_back(std::move(node));
        }
        // A part's id belongs to its index, so inserting a part in front hands the following ids
        // to different parts.
        for (std::size_t i = 0; i < description.parts.size(); ++i)
            add_part(view, static_cast<int32>(i), description.parts[i], children_parent);
        // Recorded before the child views are added, so the block covers the view's own nodes
        // only. A label, the view and three parts starting at node 10 give first 10 and count 5.
        if (blocks_)
            (*blocks_)[view] = AccessibleViewBlock{first, nodes_.size() - first, parent};
        if (!recursing)
            return;
        // A view whose parts are all it holds (the table of cells) has its
        // child views beside it, not among its parts.
        const uint32 views_parent = description.child_views_beside ? parent : children_parent;
        for (int32 i = 0; i < view->CountChildren(); ++i)
            add_view(view->ChildAt(i), views_parent);
    }

    std::vector<AccessibleNode> take() { return std::move(nodes_); }

private:
    uint32 add_part(BView* view, int32 index, const AccessiblePart& part, uint32 parent) {
        AccessibleNode node;
        node.id = ids_.id_of(view, index);
        node.parent = parent;
        node.role = part.role;
        node.states = part.states;
        node.name = part.name;
        node.description = part.description;
        node.action = part.action;
        node.key_binding = part.key_binding;
        place(node, view->ConvertToWindow(part.frame));
        nodes_.push_back(std::move(node));
        return nodes_.back().id;
    }

    // Window units to screen pixels.
    void place(AccessibleNode& node, BRect in_window) const {
        // left_top is already in pixels and is not scaled. BRect edges are inclusive, hence the
        // added 1: with left_top.x 100 and scale 2, a rect from 10 to 19 starts at 120 and is 20
        // pixels wide.
        const auto scale = static_cast<float>(frame_.scale);
        node.x = static_cast<int32>(std::lround(frame_.left_top.x + in_window.left * scale));
        node.y = static_cast<int32>(std::lround(frame_.left_top.y + in_window.top * scale));
        node.width = static_cast<int32>(std::lround((in_window.Width() + 1) * scale));
        node.height = static_cast<int32>(std::lround((in_window.Height() + 1) * scale));
    }

    const AccessibleWindowFrame& frame_;
    AccessibleIds& ids_;
    const std::function<std::string(uint32)>& key_binding_for_;
    AccessibleViewBlocks* blocks_;
    std::vector<AccessibleNode> nodes_;
};

} // namespace

AccessibleWindow build_accessible_window(
    const AccessibleWindowFrame& frame, const std::vector<BView*>& views, AccessibleIds& ids,
    const std::function<std::string(uint32 what)>& key_binding_for, AccessibleViewBlocks* blocks) {
    AccessibleWindow window;
    window.title = frame.title;
    window.role = frame.popup   ? AccessibleRole::popup_menu
                  : frame.alert ? AccessibleRole::alert
                                : AccessibleRole::frame;
    window.states = accessible_state::enabled | accessible_state::showing;
    if (frame.active)
        window.states |= accessible_state::active;
    const auto scale = static_cast<float>(frame.scale);
    window.x = static_cast<int32>(std::lround(frame.left_top.x));
    window.y = static_cast<int32>(std::lround(frame.left_top.y));
    window.width = static_cast<int32>(std::lround((frame.bounds.Width() + 1) * scale));
    window.height = static_cast<int32>(std::lround((frame.bounds.Height() + 1) * scale));
    // Entries are only added or overwritten during the walk, so views that have gone would
    // otherwise keep their old places.
    if (blocks)
        blocks->clear();
    TreeBuilder builder(frame, ids, key_binding_for, blocks);
    for (BView* view : views)
        builder.add_view(view, 0);
    window.nodes = builder.take();
    return window;
}

std::vector<AccessibleNode>
build_accessible_view(const AccessibleWindowFrame& frame, BView* view, uint32 parent,
                      AccessibleIds& ids,
                      const std::function<std::string(uint32 what)>& key_binding_for) {
    // No blocks are recorded here. If the view now yields a different number of nodes than its
    // block's count, the first of each later block no longer fits the window's list.
    TreeBuilder builder(frame, ids, key_binding_for, nullptr);
    builder.add_view(view, parent, false);
    return builder.take();
}
