#pragma once

// A push button: shows its pressed state, fires on release inside it; Space
// or Enter presses it when it has the focus.

#include "platform/interface/control.h"

class BButton : public BControl {
public:
    BButton(BRect frame, const char* name, const char* label, BMessage* message,
            uint32 resizingMode = B_FOLLOW_LEFT_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    bool IsPressed() const { return pressed_; }

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void MouseUp(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;

private:
    void set_pressed(bool pressed);

    bool pressed_ = false;
    bool tracking_ = false;
};
