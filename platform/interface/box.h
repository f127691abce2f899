// SPDX-License-Identifier: MIT
#pragma once

// A box: a view framed by a border.

#include "platform/interface/view.h"

// Frames a view with an etched, plain or absent border, etched by default. Draw picks the strokes
// from the stored style, which SetBorder replaces, repainting if it differs.
enum border_style { B_PLAIN_BORDER, B_FANCY_BORDER, B_NO_BORDER };

class BBox : public BView {
public:
    BBox(BRect frame, const char* name = nullptr, uint32 resizingMode = B_FOLLOW_LEFT_TOP,
         uint32 flags = B_WILL_DRAW, border_style border = B_FANCY_BORDER);

    void SetBorder(border_style border);
    border_style Border() const { return border_; }

    void Draw(BRect updateRect) override;

private:
    border_style border_ = B_FANCY_BORDER;
};
