// SPDX-License-Identifier: MIT
#pragma once

// Points and rectangles in view coordinates. A rectangle's edges are all
// inside it (right and bottom inclusive), so Width() is right - left and a
// default rectangle (right < left) is invalid.

#include <algorithm>

// Float value types with constexpr arithmetic, compared field by field with exact equality.
// InsetBy, OffsetBy and OffsetTo change the rectangle in place and return it for chaining, while
// the Copy forms run the same steps on a copy. No operation normalises its result, so an inset or
// an intersection can come out invalid and the caller has to ask IsValid.
struct BPoint {
    float x = 0;
    float y = 0;

    constexpr BPoint() = default;
    constexpr BPoint(float x_, float y_) : x(x_), y(y_) {}

    constexpr bool operator==(const BPoint&) const = default;
};

struct BRect {
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;

    constexpr BRect() = default;
    constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr BRect(BPoint lt, BPoint rb) : left(lt.x), top(lt.y), right(rb.x), bottom(rb.y) {}

    // One less than the whole pixels covered: left 0 and right 9 give 9, though ten columns lie
    // inside.
    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    constexpr bool IsValid() const { return left <= right && top <= bottom; }
    constexpr BPoint LeftTop() const { return {left, top}; }
    constexpr BPoint RightBottom() const { return {right, bottom}; }

    // Each side moves by the full amount, so the width shrinks by twice dx; negative amounts grow
    // the rectangle.
    constexpr BRect& InsetBy(float dx, float dy) {
        left += dx;
        top += dy;
        right -= dx;
        bottom -= dy;
        return *this;
    }
    constexpr BRect InsetByCopy(float dx, float dy) const {
        BRect copy = *this;
        return copy.InsetBy(dx, dy);
    }
    constexpr BRect& OffsetBy(float dx, float dy) {
        left += dx;
        top += dy;
        right += dx;
        bottom += dy;
        return *this;
    }
    constexpr BRect OffsetByCopy(float dx, float dy) const {
        BRect copy = *this;
        return copy.OffsetBy(dx, dy);
    }
    // Right and bottom are moved first because they need the old left and top to work out the
    // distance.
    constexpr BRect& OffsetTo(float x, float y) {
        right += x - left;
        bottom += y - top;
        left = x;
        top = y;
        return *this;
    }

    constexpr bool Contains(BPoint p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    // Invalid rectangles intersect nothing.
    constexpr bool Intersects(BRect r) const {
        return IsValid() && r.IsValid() && std::max(left, r.left) <= std::min(right, r.right) &&
               std::max(top, r.top) <= std::min(bottom, r.bottom);
    }
    // Intersection; invalid when the two do not meet.
    constexpr BRect operator&(BRect r) const {
        // (0, 0, 9, 9) with (20, 20, 30, 30) gives (20, 20, 9, 9): left lies past right, which is
        // how IsValid sees that they do not meet.
        return {std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                std::min(bottom, r.bottom)};
    }
    // Smallest rectangle holding both.
    constexpr BRect operator|(BRect r) const {
        return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                std::max(bottom, r.bottom)};
    }

    constexpr bool operator==(const BRect&) const = default;
};
