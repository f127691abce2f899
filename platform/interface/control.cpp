// SPDX-License-Identifier: MIT
#include "platform/interface/control.h"

#include "platform/app/message.h"
#include "platform/interface/look_colours.h"
#include "platform/interface/window.h"

#include <chrono>

// Holds the label, value, enabled flag and message that controls share, and turns mouse events
// into a press. MouseDown starts tracking, MouseMoved updates the pressed look, and MouseUp ends
// both and calls released_inside(), where a subclass may call Invoke. The setters repaint when
// something really changes and send nothing.
BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), label_(label != nullptr ? label : ""),
      message_(message) {}

BControl::~BControl() = default;

void BControl::SetLabel(const char* label) {
    const std::string next = label != nullptr ? label : "";
    if (next == label_)
        return;
    label_ = next;
    Invalidate();
}

void BControl::SetValue(int32 value) {
    if (value == value_)
        return;
    value_ = value;
    Invalidate();
}

void BControl::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Invalidate();
}

status_t BControl::Invoke(BMessage* message) {
    const BMessage* source = message != nullptr ? message : message_.get();
    if (source == nullptr)
        return B_BAD_VALUE;
    if (Window() == nullptr)
        return B_NO_INIT;
    // The fields are added to a copy, so the stored message stays as it was and does not gather
    // another "when" and "source" with each call.
    BMessage copy = *source;
    // The steady clock does not follow the time of day, so "when" is good for measuring intervals
    // but not as a date.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    copy.AddInt64("when", static_cast<int64>(now.count()));
    copy.AddPointer("source", this);
    return Window()->PostMessage(&copy);
}

void BControl::SetMessage(BMessage* message) {
    // Deletes the message held before, so pointers obtained from Message() become stale. After
    // nullptr, Invoke() without an argument returns B_BAD_VALUE.
    message_.reset(message);
}

void BControl::set_pressed(bool pressed) {
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    Invalidate();
}

void BControl::MouseDown(BPoint) {
    tracking_ = true;
    set_pressed(true);
}

void BControl::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (tracking_)
        set_pressed(Bounds().Contains(where));
}

void BControl::MouseUp(BPoint where) {
    // Ignores a release whose press did not begin on this control.
    if (!tracking_)
        return;
    // The press is over before the hook runs, so released_inside() sees is_pressed() as false.
    tracking_ = false;
    set_pressed(false);
    if (Bounds().Contains(where))
        released_inside();
}

uint64 BControl::control_states() const {
    uint64 states = accessible_state::showing;
    if (enabled_)
        states |= accessible_state::enabled | accessible_state::focusable;
    if (IsFocus())
        states |= accessible_state::focused;
    return states;
}

AccessibleDescription BControl::describe_control(AccessibleRole role) const {
    AccessibleDescription description;
    description.role = role;
    description.name = label_;
    description.states = control_states();
    if (message_ != nullptr)
        description.invokes = message_->what;
    return description;
}

void BControl::draw_focus_mark(float left, float y) {
    if (!IsFocus() || !enabled_)
        return;
    // Edges are inclusive: a label 30 wide starting at 25 is underlined from 25 to 54.
    const float width = StringWidth(label_.c_str());
    fill_with(BRect(left, y, left + width - 1, y), look::focus_ring);
}
