// SPDX-License-Identifier: MIT
#include "platform/interface/string_view.h"

// Keeps one string with its alignment and paints both when the window redraws the view. The
// setters only store a changed value and mark the view dirty, and a null text is kept as an empty
// one.
BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), text_(text != nullptr ? text : "") {}

void BStringView::SetText(const char* text) {
    // Copied before the compare and the store, so text may point into text_ itself, as the pointer
    // from Text() does.
    const std::string next = text != nullptr ? text : "";
    if (next == text_)
        return;
    text_ = next;
    Invalidate();
}

void BStringView::SetAlignment(alignment flag) {
    if (flag == alignment_)
        return;
    alignment_ = flag;
    Invalidate();
}

void BStringView::Draw(BRect) {
    // draw_tree() has already filled the view with the view colour, which may differ from the low
    // colour.
    fill_with(Bounds(), LowColor());
    const alignment_hint hint = alignment_ == B_ALIGN_RIGHT    ? alignment_hint::right
                                : alignment_ == B_ALIGN_CENTER ? alignment_hint::center
                                                               : alignment_hint::left;
    draw_label(text_.c_str(), Bounds(), hint, HighColor());
}

AccessibleDescription BStringView::describe_accessible() const {
    AccessibleDescription description;
    description.role = AccessibleRole::label;
    description.name = text_;
    // Read as text too: where-am-I and flat review read a text, not a name.
    description.text = text_;
    description.states = accessible_state::enabled | accessible_state::showing;
    return description;
}
