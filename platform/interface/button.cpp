// SPDX-License-Identifier: MIT
#include "platform/interface/button.h"

#include "platform/app/app_defs.h"

#include <cmath>

// Draws a push button and turns Space or Enter into Invoke, the same call a mouse release inside
// leads to. Draw reads the pressed, enabled and focus state kept by BControl on each pass, so the
// look has no state of its own here.
BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

AccessibleDescription BButton::describe_accessible() const {
    AccessibleDescription description = describe_control(AccessibleRole::push_button);
    description.action = "click";
    return description;
}

void BButton::KeyDown(const char* bytes, int32 numBytes) {
    if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER))
        Invoke();
}

void BButton::Draw(BRect) {
    const BRect b = Bounds();
    const bool pressed = is_pressed();
    const bool enabled = IsEnabled();
    const rgb_color face = pressed ? shade(0.82f) : shade(1.45f);
    const rgb_color frame = enabled ? shade(0.45f) : shade(0.7f);
    const rgb_color lit = pressed ? shade(0.7f) : shade(1.85f);
    const rgb_color shadow = pressed ? shade(1.2f) : shade(0.72f);

    // The fill stops one pixel short of the edge, which belongs to the frame stroked next.
    fill_with(b.InsetByCopy(1, 1), face);
    stroke_with(b, frame);
    // Bevel: light from the top left, reversed while pressed.
    line_with(BPoint(b.left + 1, b.top + 1), BPoint(b.right - 1, b.top + 1), lit);
    line_with(BPoint(b.left + 1, b.top + 1), BPoint(b.left + 1, b.bottom - 1), lit);
    // Both shadow lines start two pixels in, so they leave the far ends of the lit lines
    // uncovered.
    line_with(BPoint(b.left + 2, b.bottom - 1), BPoint(b.right - 1, b.bottom - 1), shadow);
    line_with(BPoint(b.right - 1, b.top + 2), BPoint(b.right - 1, b.bottom - 1), shadow);

    BRect text_area = b;
    if (pressed)
        text_area.OffsetBy(1, 1);
    draw_label(Label(), text_area, alignment_hint::center,
               enabled ? HighColor() : disabled_text_color());

    // Width() + 1 counts the pixels, edges included: bounds 0 to 79 and a label 30 wide give (80 -
    // 30) / 2 = 25. The mark does not shift with the pressed label.
    draw_focus_mark(std::floor(b.left + (b.Width() + 1 - StringWidth(Label())) / 2),
                    label_baseline(b) + 2);
}
