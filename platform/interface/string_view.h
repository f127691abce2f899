// SPDX-License-Identifier: MIT
#pragma once

// One line of text, in the high colour on the low colour, vertically centred.

#include "platform/interface/view.h"

#include <string>

enum alignment { B_ALIGN_LEFT, B_ALIGN_RIGHT, B_ALIGN_CENTER };

class BStringView : public BView {
public:
    BStringView(BRect frame, const char* name, const char* text,
                uint32 resizingMode = B_FOLLOW_LEFT_TOP, uint32 flags = B_WILL_DRAW);

    void SetText(const char* text);
    const char* Text() const { return text_.c_str(); }
    void SetAlignment(alignment flag);
    alignment Alignment() const { return alignment_; }

    void Draw(BRect updateRect) override;
    AccessibleDescription describe_accessible() const override;

private:
    std::string text_;
    alignment alignment_ = B_ALIGN_LEFT;
};
