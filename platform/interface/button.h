// SPDX-License-Identifier: MIT
#pragma once

// A push button: shows its pressed state, fires on release inside it; Space
// or Enter presses it when it has the focus.

#include "platform/interface/control.h"

class BButton : public BControl {
public:
    BButton(BRect frame, const char* name, const char* label, BMessage* message,
            uint32 resizingMode = B_FOLLOW_LEFT_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    bool IsPressed() const { return is_pressed(); }

    void Draw(BRect updateRect) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    AccessibleDescription describe_accessible() const override;

protected:
    void released_inside() override { Invoke(); }
};
