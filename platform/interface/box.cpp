// SPDX-License-Identifier: MIT
#include "platform/interface/box.h"

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
    : BView(frame, name, resizingMode, flags), border_(border) {}

void BBox::SetBorder(border_style border) {
    if (border == border_)
        return;
    border_ = border;
    Invalidate();
}

void BBox::Draw(BRect) {
    const BRect b = Bounds();
    switch (border_) {
    case B_FANCY_BORDER:
        // Etched: a dark line with a light one just inside and below it.
        stroke_with(BRect(b.left + 1, b.top + 1, b.right, b.bottom), shade(1.6f));
        stroke_with(BRect(b.left, b.top, b.right - 1, b.bottom - 1), shade(0.6f));
        break;
    case B_PLAIN_BORDER:
        stroke_with(b, shade(0.6f));
        break;
    case B_NO_BORDER:
        break;
    }
}
