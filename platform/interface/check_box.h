// SPDX-License-Identifier: MIT
#pragma once

// A check box: a click (release inside) or Space toggles it, then it sends
// its message.

#include "platform/interface/control.h"

class BCheckBox : public BControl {
public:
    BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
              uint32 resizingMode = B_FOLLOW_LEFT_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    void Draw(BRect updateRect) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    AccessibleDescription describe_accessible() const override;

protected:
    void released_inside() override { toggle(); }

private:
    void toggle();
};
