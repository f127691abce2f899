// SPDX-License-Identifier: MIT
#pragma once

// A view with a label, a value and a message it sends to its window.

#include "platform/interface/view.h"

#include <memory>
#include <string>

inline constexpr int32 B_CONTROL_OFF = 0;
inline constexpr int32 B_CONTROL_ON = 1;

class BControl : public BView {
public:
    // Takes ownership of message (may be nullptr).
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
             uint32 resizingMode, uint32 flags);
    ~BControl() override;

    virtual void SetLabel(const char* label);
    const char* Label() const { return label_.c_str(); }
    // Never sends the message: only the user's actions do.
    virtual void SetValue(int32 value);
    int32 Value() const { return value_; }
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }

    // Posts a copy of message (or of Message()) to the window, with the
    // fields "when" (int64, microseconds) and "source" (pointer to this).
    virtual status_t Invoke(BMessage* message = nullptr);
    BMessage* Message() const { return message_.get(); }
    // Takes ownership.
    void SetMessage(BMessage* message);

    // Press tracking for controls that act on a click: pressed from a mouse
    // down until the release, shown pressed while the pointer is inside, and
    // released_inside() called when the release is inside.
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void MouseUp(BPoint where) override;

protected:
    virtual void released_inside() {}
    bool is_pressed() const { return pressed_; }
    // What every control shows a screen reader: enabled, focusable and
    // focused as it is, on screen.
    uint64 control_states() const;
    // The control described as role, named by its label, with its message's
    // code for the window's key binding.
    AccessibleDescription describe_control(AccessibleRole role) const;
    // The focus mark: a line under the label's text from left, on row y;
    // drawn only while the control is enabled and has the focus.
    void draw_focus_mark(float left, float y);

private:
    bool accepts_input() const override { return enabled_; }
    bool is_tab_stop() const override { return enabled_; }
    void set_pressed(bool pressed);

    std::string label_;
    int32 value_ = 0;
    bool enabled_ = true;
    bool tracking_ = false;
    bool pressed_ = false;
    std::unique_ptr<BMessage> message_;
};
