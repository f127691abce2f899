// SPDX-License-Identifier: MIT
#include "app/save_notice.h"

#include "colour/notation.h"
#include "platform/interface/announce.h"
#include "platform/interface/text_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float largest_font_size = 10;
constexpr float smallest_font_size = 7;
constexpr float inner_margin = 1;
// Kept blank on the left, so that the file's name never reads as the end of
// the option label beside it.
constexpr float label_clearance = 4;
constexpr std::size_t most_lines = 3;

} // namespace

BRect SaveNotice::frame_in_panel() {
    return BRect(126, 102, 182, 135);
}

SaveNotice::SaveNotice() : BView(frame_in_panel(), "notice", B_FOLLOW_ALL, B_WILL_DRAW) {
    SetFontSize(largest_font_size);
}

void SaveNotice::Show(const std::string& text) {
    text_ = text;
    Invalidate();
    announce(text_);
}

void SaveNotice::Clear() {
    if (text_.empty())
        return;
    text_.clear();
    Invalidate();
}

void SaveNotice::Draw(BRect) {
    if (text_.empty())
        return;
    const BRect b = Bounds();
    // Text alone, in the labels' colour: a box would look like a button.
    const rgb_color ink = contrast(ViewColor());

    // "Saved" over the file's name, the name in the largest size that fits
    // it on one line; a name too long even then is wrapped, and cut short
    // with an ellipsis past the last line.
    const float width = b.Width() + 1 - label_clearance - inner_margin;
    const std::size_t space = text_.find(' ');
    const std::string head = space == std::string::npos ? text_ : text_.substr(0, space);
    const std::string name = space == std::string::npos ? std::string() : text_.substr(space + 1);
    float size = largest_font_size;
    for (; size > smallest_font_size; size -= 0.5f) {
        SetFontSize(size);
        if (StringWidth(name.c_str()) <= width)
            break;
    }
    SetFontSize(size);
    std::vector<std::string> lines{head};
    for (std::string& line : wrap_text(
             name, width, [this](const std::string& piece) { return StringWidth(piece.c_str()); }))
        lines.push_back(std::move(line));
    if (lines.size() > most_lines) {
        lines.resize(most_lines);
        std::string& last = lines.back();
        while (!last.empty() && StringWidth((last + "\u2026").c_str()) > width)
            last.pop_back();
        last += "\u2026";
    }
    float ascent = 0, descent = 0;
    font_metrics(&ascent, &descent);
    const float line = std::ceil(ascent + descent);
    float top = std::floor(b.top + (b.Height() + 1 - line * static_cast<float>(lines.size())) / 2);
    for (const std::string& text : lines) {
        draw_label(text.c_str(),
                   BRect(b.left + label_clearance, top, b.right - inner_margin, top + line - 1),
                   alignment_hint::center, ink);
        top += line;
    }
}

AccessibleDescription SaveNotice::describe_accessible() const {
    AccessibleDescription description;
    if (text_.empty())
        return description;
    description.role = AccessibleRole::label;
    description.name = text_;
    description.states = accessible_state::enabled | accessible_state::showing;
    return description;
}
