#include "platform/interface/button.h"

#include "platform/app/app_defs.h"

#include <cmath>

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

void BButton::set_pressed(bool pressed) {
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    Invalidate();
}

void BButton::MouseDown(BPoint) {
    tracking_ = true;
    set_pressed(true);
}

void BButton::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (tracking_)
        set_pressed(Bounds().Contains(where));
}

void BButton::MouseUp(BPoint where) {
    if (!tracking_)
        return;
    tracking_ = false;
    set_pressed(false);
    if (Bounds().Contains(where))
        Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes) {
    if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER))
        Invoke();
}

void BButton::Draw(BRect) {
    const BRect b = Bounds();
    const bool enabled = IsEnabled();
    const rgb_color face = pressed_ ? shade(0.82f) : shade(1.45f);
    const rgb_color frame = enabled ? shade(0.45f) : shade(0.7f);
    const rgb_color lit = pressed_ ? shade(0.7f) : shade(1.85f);
    const rgb_color shadow = pressed_ ? shade(1.2f) : shade(0.72f);

    fill_with(b.InsetByCopy(1, 1), face);
    stroke_with(b, frame);
    // Bevel: light from the top left, reversed while pressed.
    line_with(BPoint(b.left + 1, b.top + 1), BPoint(b.right - 1, b.top + 1), lit);
    line_with(BPoint(b.left + 1, b.top + 1), BPoint(b.left + 1, b.bottom - 1), lit);
    line_with(BPoint(b.left + 2, b.bottom - 1), BPoint(b.right - 1, b.bottom - 1), shadow);
    line_with(BPoint(b.right - 1, b.top + 2), BPoint(b.right - 1, b.bottom - 1), shadow);

    BRect text_area = b;
    if (pressed_)
        text_area.OffsetBy(1, 1);
    draw_label(Label(), text_area, alignment_hint::center,
               enabled ? HighColor() : disabled_text_color());

    if (IsFocus() && enabled) {
        // Underline under the label, as wide as the text.
        const float width = StringWidth(Label());
        const float left = std::floor(b.left + (b.Width() + 1 - width) / 2);
        float ascent = 0;
        float descent = 0;
        font_metrics(&ascent, &descent);
        const float baseline = std::floor(b.top + (b.Height() + 1 + ascent - descent) / 2);
        fill_with(BRect(left, baseline + 2, left + width - 1, baseline + 2), keyboard_focus_blue);
    }
}
