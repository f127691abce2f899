// SPDX-License-Identifier: MIT
#include "app/save_notice.h"

#include "colour/notation.h"
#include "platform/interface/announce.h"
#include "platform/interface/painter.h"
#include "platform/interface/text_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float largest_font_size = 10; // the option labels'
constexpr float smallest_font_size = 7;
constexpr float font_size_step = 0.5f;
constexpr float inner_margin = 1;
// Kept blank on the left, so that the file's name never reads as the end of
// the option label beside it.
constexpr float label_clearance = 4;
constexpr const char* ellipsis = "\u2026";

// The pieces wrap_text never breaks: runs ended by a space, '/' or '-'.
std::vector<std::string> unbreakable_pieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text) {
        if (c == ' ') {
            pieces.push_back(piece);
            piece.clear();
            continue;
        }
        piece += c;
        if (c == '/' || c == '-') {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    pieces.push_back(piece);
    return pieces;
}

} // namespace

NoticeLayout lay_out_notice(const std::string& text, float width, float height,
                            const std::function<float(float size, const std::string&)>& measure,
                            const std::function<float(float size)>& line_height) {
    const std::size_t space = text.find(' ');
    const std::string head = space == std::string::npos ? text : text.substr(0, space);
    const std::string name = space == std::string::npos ? std::string() : text.substr(space + 1);
    const auto wrapped = [&](float size, const std::string& part) {
        return wrap_text(part, width,
                         [&](const std::string& piece) { return measure(size, piece); });
    };
    const auto words_whole = [&](float size, const std::string& part) {
        for (const std::string& piece : unbreakable_pieces(part))
            if (measure(size, piece) > width)
                return false;
        return true;
    };
    const auto fits = [&](float size, const std::vector<std::string>& lines) {
        return measure(size, head) <= width &&
               static_cast<float>(lines.size()) * line_height(size) <= height;
    };
    // A name's extension may go on a line of its own ("D8D8D8" over ".rgb").
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? std::string() : name.substr(dot);
    for (float size = largest_font_size; size >= smallest_font_size; size -= font_size_step) {
        std::vector<std::string> lines{head};
        if (words_whole(size, name)) {
            for (std::string& line : wrapped(size, name))
                lines.push_back(std::move(line));
            if (fits(size, lines))
                return {size, std::move(lines)};
        }
        if (!extension.empty() && words_whole(size, stem) && measure(size, extension) <= width) {
            lines.resize(1);
            for (std::string& line : wrapped(size, stem))
                lines.push_back(std::move(line));
            lines.push_back(extension);
            if (fits(size, lines))
                return {size, std::move(lines)};
        }
    }
    // No size keeps every word whole: the smallest, words cut where they
    // must be, and an ellipsis past the last line there is room for.
    NoticeLayout cut{smallest_font_size, {head}};
    for (std::string& line : wrapped(smallest_font_size, name))
        cut.lines.push_back(std::move(line));
    const auto room = static_cast<std::size_t>(
        std::max(1.0f, std::floor(height / line_height(smallest_font_size))));
    if (cut.lines.size() > room) {
        cut.lines.resize(room);
        std::string& last = cut.lines.back();
        while (!last.empty() && measure(smallest_font_size, last + ellipsis) > width)
            last.pop_back();
        // Never half a UTF-8 character before the ellipsis.
        while (!last.empty() && (static_cast<unsigned char>(last.back()) & 0xC0) == 0x80)
            last.pop_back();
        if (!last.empty() && (static_cast<unsigned char>(last.back()) & 0x80) != 0)
            last.pop_back();
        last += ellipsis;
    }
    return cut;
}

BRect SaveNotice::frame_in_panel() {
    return BRect(126, 102, 187, 135);
}

SaveNotice::SaveNotice() : BView(frame_in_panel(), "notice", B_FOLLOW_ALL, B_WILL_DRAW) {
    SetFontSize(largest_font_size);
}

void SaveNotice::Show(const std::string& text) {
    text_ = text;
    Invalidate();
    announce(text_);
}

void SaveNotice::Say(const std::string& text) {
    said_ = text;
    // Nothing drawn changes; the redraw has the window tell a screen reader.
    Invalidate();
}

void SaveNotice::Unsay() {
    if (said_.empty())
        return;
    said_.clear();
    Invalidate();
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
    const float width = b.Width() + 1 - label_clearance - inner_margin;
    // Measured with a copy of the font: the view's own changes only once
    // the size is chosen.
    BFont font;
    GetFont(&font);
    const auto measure = [&font](float size, const std::string& piece) {
        font.SetSize(size);
        return text_width(font, piece.c_str());
    };
    const auto line_height = [&font](float size) {
        font.SetSize(size);
        float ascent = 0, descent = 0;
        font_extents(font, &ascent, &descent);
        // The font's own spacing leaves room for accents the notice never
        // has; a pixel between a descender and the next line is enough.
        return std::min(std::ceil(ascent + descent), std::ceil(size) + 1);
    };
    const NoticeLayout layout = lay_out_notice(text_, width, b.Height() + 1, measure, line_height);
    const float line = line_height(layout.font_size);
    SetFontSize(layout.font_size);
    float top =
        std::floor(b.top + (b.Height() + 1 - line * static_cast<float>(layout.lines.size())) / 2);
    for (const std::string& text : layout.lines) {
        draw_label(text.c_str(),
                   BRect(b.left + label_clearance, top, b.right - inner_margin, top + line - 1),
                   alignment_hint::center, ink);
        top += line;
    }
}

// A notification, there all the time and showing while it says something:
// a screen reader speaks one as it starts showing.
AccessibleDescription SaveNotice::describe_accessible() const {
    AccessibleDescription description;
    description.role = AccessibleRole::notification;
    description.name = text_.empty() ? said_ : text_;
    description.states = accessible_state::enabled;
    if (!description.name.empty())
        description.states |= accessible_state::showing;
    return description;
}
