// SPDX-License-Identifier: MIT
#include "platform/interface/view.h"

#include "platform/interface/painter.h"
#include "platform/interface/window.h"

#include <cmath>

namespace {

// Clamps before rounding, so a value out of range saturates instead of wrapping in the cast: 300
// gives 255, -5 gives 0, and 127.5 rounds to 128.
uint8 channel(float value) {
    return static_cast<uint8>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value))));
}

} // namespace

// The font is copied from be_plain_font, which must therefore be set before the first view is
// made.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), frame_(frame), resizing_mode_(resizingMode), flags_(flags),
      font_(*be_plain_font) {}

BView::~BView() {
    // Cleared here rather than with the members, so that the children have reported to the window
    // before their parent does.
    children_.clear();
    if (window_ != nullptr)
        window_->forget_view(this);
}

void BView::AddChild(BView* view) {
    // A view that already has a parent is refused and stays with its owner; a second owning
    // pointer would delete it twice.
    if (view == nullptr || view->parent_ != nullptr)
        return;
    // Set before attach_to(), whose Invalidate() climbs the parent chain to find where the view
    // lies in the window.
    view->parent_ = this;
    children_.emplace_back(view);
    view->attach_to(window_);
}

// Hands the window down the whole subtree, so a tree put together before it had a window gets one
// at every level. With a null window the last Invalidate() does nothing.
void BView::attach_to(BWindow* window) {
    window_ = window;
    set_looper(window);
    for (const auto& child : children_)
        child->attach_to(window);
    Invalidate();
}

void BView::DragMessage(const BMessage* message, BRect) {
    if (message != nullptr && window_ != nullptr)
        window_->start_drag(*message);
}

BView* BView::ChildAt(int32 index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= children_.size())
        return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

int32 BView::CountChildren() const {
    return static_cast<int32>(children_.size());
}

BRect BView::Bounds() const {
    // Edges are inclusive: a frame from 10 to 109 has Width() 99 and covers 100 columns, hence the
    // + 1 wherever pixels are counted.
    return BRect(0, 0, frame_.Width(), frame_.Height());
}

void BView::SetViewColor(rgb_color colour) {
    if (colour == view_color_)
        return;
    view_color_ = colour;
    Invalidate();
}

void BView::SetLowColor(rgb_color colour) {
    if (colour == low_color_)
        return;
    low_color_ = colour;
    Invalidate();
}

void BView::SetHighColor(rgb_color colour) {
    if (colour == high_color_)
        return;
    high_color_ = colour;
    Invalidate();
}

void BView::SetFont(const BFont* font, uint32 mask) {
    if (font == nullptr)
        return;
    // Only the attributes named in mask are taken over; the others keep their values.
    if (mask & B_FONT_FACE)
        font_.SetBold(font->IsBold());
    if (mask & B_FONT_SIZE)
        font_.SetSize(font->Size());
    Invalidate();
}

void BView::GetFont(BFont* font) const {
    if (font != nullptr)
        *font = font_;
}

void BView::SetFontSize(float size) {
    if (size == font_.Size())
        return;
    font_.SetSize(size);
    Invalidate();
}

void BView::Invalidate() {
    Invalidate(Bounds());
}

void BView::Invalidate(BRect rect) {
    if (window_ == nullptr)
        return;
    // Whatever is drawn differently may read differently too.
    window_->accessible_view_changed(this);
    // Clipped to this view only; the parents' bounds are applied later, in draw_tree().
    window_->invalidate_rect(ConvertToWindow(rect & Bounds()));
}

void BView::ResizeTo(float width, float height) {
    // Marks the old area, which a shrinking view uncovers; the second call marks the new one. The
    // children's frames stay as they are.
    Invalidate();
    frame_.right = frame_.left + width;
    frame_.bottom = frame_.top + height;
    Invalidate();
}

void BView::Draw(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::KeyDown(const char*, int32) {}

void BView::MakeFocus(bool focus) {
    if (window_ == nullptr)
        return;
    BView* current = window_->CurrentFocus();
    if (focus) {
        if (current == this)
            return;
        // The old holder gives up the focus through its own virtual method, so an override learns
        // of the loss before the new holder is set.
        if (current != nullptr)
            current->MakeFocus(false);
        window_->set_focus(this);
    } else {
        // A view without the focus must not clear the focus of another.
        if (current != this)
            return;
        window_->set_focus(nullptr);
    }
    Invalidate();
}

bool BView::IsFocus() const {
    return window_ != nullptr && window_->CurrentFocus() == this;
}

bool BView::is_tab_stop() const {
    return (flags_ & B_NAVIGABLE) != 0;
}

AccessibleDescription BView::describe_accessible() const {
    return {};
}

// Climbs through the virtual method, so an override in any ancestor can take the message before
// the window gets it.
void BView::MessageReceived(BMessage* message) {
    if (parent_ != nullptr)
        parent_->MessageReceived(message);
    else if (window_ != nullptr)
        window_->MessageReceived(message);
    else
        BHandler::MessageReceived(message);
}

void BView::FillRect(BRect rect) {
    if (painter_ == nullptr)
        return;
    painter_->set_colour(high_color_);
    painter_->fill_rect(rect);
}

void BView::StrokeRect(BRect rect) {
    if (painter_ == nullptr)
        return;
    painter_->set_colour(high_color_);
    painter_->stroke_rect(rect);
}

void BView::StrokeLine(BPoint start, BPoint end) {
    if (painter_ == nullptr)
        return;
    painter_->set_colour(high_color_);
    painter_->stroke_line(start, end);
}

void BView::DrawString(const char* text, BPoint baseline) {
    if (painter_ == nullptr)
        return;
    painter_->set_colour(high_color_);
    painter_->draw_text(font_, text, baseline);
}

float BView::StringWidth(const char* text) const {
    return text_width(font_, text);
}

void BView::font_metrics(float* ascent, float* descent) const {
    font_extents(font_, ascent, descent);
}

BPoint BView::ConvertToParent(BPoint point) const {
    return BPoint(point.x + frame_.left, point.y + frame_.top);
}

BRect BView::ConvertToParent(BRect rect) const {
    return rect.OffsetByCopy(frame_.left, frame_.top);
}

BPoint BView::ConvertToWindow(BPoint point) const {
    // Adds up the left-top corners as far as the top view, whose frame is in window coordinates.
    // In a view at (5, 5) within one at (10, 20), the point (1, 1) becomes (16, 26).
    for (const BView* view = this; view != nullptr; view = view->parent_)
        point = view->ConvertToParent(point);
    return point;
}

BRect BView::ConvertToWindow(BRect rect) const {
    // Views are shifted against each other but not scaled, so one converted origin gives the
    // offset for the whole rectangle.
    const BPoint origin = ConvertToWindow(BPoint(0, 0));
    return rect.OffsetByCopy(origin.x, origin.y);
}

BPoint BView::ConvertFromWindow(BPoint point) const {
    const BPoint origin = ConvertToWindow(BPoint(0, 0));
    return BPoint(point.x - origin.x, point.y - origin.y);
}

BView* BView::view_at(BPoint point) {
    // Either case rules out the children too: the part of a child that sticks out of its parent
    // cannot be hit.
    if (lets_pointer_through() || !Bounds().Contains(point))
        return nullptr;
    // Backwards, because draw_tree() paints later children over earlier ones and the topmost must
    // win.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        const BRect frame = (*child)->Frame();
        if (BView* hit = (*child)->view_at(BPoint(point.x - frame.left, point.y - frame.top)))
            return hit;
    }
    return this;
}

void BView::draw_tree(ViewPainter& painter, BRect window_clip) {
    const BRect in_window = ConvertToWindow(Bounds());
    const BRect visible = in_window & window_clip;
    // The whole subtree can be skipped, since children are clipped to their parent's visible part.
    if (!visible.IsValid())
        return;
    painter.enter_view(visible, in_window.LeftTop());
    painter.set_colour(view_color_);
    painter.fill_rect(Bounds());
    if (flags_ & B_WILL_DRAW) {
        // The drawing methods return at once while this is null, so calls made outside Draw() have
        // no effect.
        painter_ = &painter;
        // Back to view coordinates: for a view at (10, 20), the visible part (15, 20, 40, 30)
        // becomes (5, 0, 30, 10).
        Draw(visible.OffsetByCopy(-in_window.left, -in_window.top));
        painter_ = nullptr;
    }
    // Left before the children are drawn, as each enters with its own clip and origin.
    painter.leave_view();
    for (const auto& child : children_)
        child->draw_tree(painter, visible);
}

void BView::draw_label(const char* text, BRect rect, alignment_hint alignment, rgb_color colour) {
    if (painter_ == nullptr)
        return;
    const float width = StringWidth(text);
    float x = rect.left;
    // In a rect from 0 to 99, text 40 wide starts at 60 when right-aligned and at 30 when centred.
    // Text wider than the rect starts left of it in both cases.
    if (alignment == alignment_hint::right)
        x = rect.right + 1 - width;
    else if (alignment == alignment_hint::center)
        x = rect.left + (rect.Width() + 1 - width) / 2;
    painter_->set_colour(colour);
    painter_->draw_text(font_, text, BPoint(std::floor(x), label_baseline(rect)));
}

float BView::label_baseline(BRect rect) const {
    float ascent = 0;
    float descent = 0;
    font_metrics(&ascent, &descent);
    // Centres ascent plus descent in the rows, then steps down by the ascent. With 20 rows from 0,
    // ascent 12 and descent 4, the baseline is (20 + 12 - 4) / 2 = 14, leaving 2 rows free above
    // and below.
    return std::floor(rect.top + (rect.Height() + 1 + ascent - descent) / 2);
}

void BView::fill_with(BRect rect, rgb_color colour) {
    if (painter_ == nullptr)
        return;
    painter_->set_colour(colour);
    painter_->fill_rect(rect);
}

void BView::stroke_with(BRect rect, rgb_color colour) {
    if (painter_ == nullptr)
        return;
    painter_->set_colour(colour);
    painter_->stroke_rect(rect);
}

void BView::line_with(BPoint start, BPoint end, rgb_color colour) {
    if (painter_ == nullptr)
        return;
    painter_->set_colour(colour);
    painter_->stroke_line(start, end);
}

// Up to 1 the factor multiplies each channel; above 1 the excess is the share of the way to 255. A
// channel of 100 becomes 50 at 0.5, 131 at 1.2 and 255 at 2.
rgb_color BView::shade(float factor) const {
    const rgb_color c = view_color_;
    if (factor <= 1)
        return {channel(c.red * factor), channel(c.green * factor), channel(c.blue * factor), 255};
    const float k = factor - 1;
    return {channel(c.red + (255 - c.red) * k), channel(c.green + (255 - c.green) * k),
            channel(c.blue + (255 - c.blue) * k), 255};
}

// Halfway between text and background, so it follows both colours: black on white gives 128 in
// each channel.
rgb_color BView::disabled_text_color() const {
    const rgb_color h = high_color_;
    const rgb_color v = view_color_;
    return {channel((h.red + v.red) / 2.0f), channel((h.green + v.green) / 2.0f),
            channel((h.blue + v.blue) / 2.0f), 255};
}
