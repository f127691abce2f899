// SPDX-License-Identifier: MIT
#include "platform/interface/check_box.h"

#include "platform/app/app_defs.h"
#include "platform/interface/look_colours.h"

#include <cmath>

namespace {

// Draws a tick box with its label and flips its value on Space or on a mouse release inside. Both
// routes end in toggle(), which stores the new value and then sends the message. Drawing and the
// accessible description read that value back, and both take anything other than B_CONTROL_OFF as
// checked.
constexpr float box_size = 12; // pixels, edges included
constexpr float label_gap = 5;

} // namespace

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

void BCheckBox::toggle() {
    // The value changes before Invoke, so code that reads Value() on the message finds the new
    // state. A value such as 5 counts as on and goes to off.
    SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
    Invoke();
}

AccessibleDescription BCheckBox::describe_accessible() const {
    AccessibleDescription description = describe_control(AccessibleRole::check_box);
    description.states |= accessible_state::checkable;
    if (Value() != B_CONTROL_OFF)
        description.states |= accessible_state::checked;
    description.action = "click";
    return description;
}

void BCheckBox::KeyDown(const char* bytes, int32 numBytes) {
    if (numBytes == 1 && bytes[0] == B_SPACE)
        toggle();
}

void BCheckBox::Draw(BRect) {
    const BRect b = Bounds();
    const bool enabled = IsEnabled();
    // Centres the box in whole pixels: bounds 0 to 17 give (18 - 12) / 2 = 3, so it covers rows 3
    // to 14.
    const float top = std::floor(b.top + (b.Height() + 1 - box_size) / 2);
    const BRect box(b.left + 1, top, b.left + box_size, top + box_size - 1);

    fill_with(box.InsetByCopy(1, 1), !enabled       ? shade(1.4f)
                                     : is_pressed() ? shade(0.85f)
                                                    : look::field_face);
    stroke_with(box, enabled ? shade(0.45f) : shade(0.7f));
    if (Value() != B_CONTROL_OFF) {
        // A tick, two pixels thick.
        const rgb_color tick = enabled ? look::check_mark : shade(0.6f);
        const float x = box.left;
        const float y = box.top;
        // The same two strokes are drawn twice, the second time one row lower, which gives the
        // thickness.
        for (float dy = 0; dy <= 1; ++dy) {
            line_with(BPoint(x + 3, y + 5 + dy), BPoint(x + 5, y + 7 + dy), tick);
            line_with(BPoint(x + 5, y + 7 + dy), BPoint(x + 9, y + 3 + dy), tick);
        }
    }

    const BRect text_area(box.right + label_gap, b.top, b.right, b.bottom);
    draw_label(Label(), text_area, alignment_hint::left,
               enabled ? HighColor() : disabled_text_color());

    // In a view too short for the line below the baseline, the mark falls back to the bottom row
    // instead of being clipped away.
    draw_focus_mark(text_area.left, std::fmin(label_baseline(b) + 1, b.bottom));
}
