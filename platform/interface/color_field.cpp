// SPDX-License-Identifier: MIT
#include "platform/interface/color_field.h"

#include "platform/app/app_defs.h"
#include "platform/interface/announce.h"
#include "platform/interface/color_control.h"
#include "platform/interface/look_colours.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Edits one colour component as a short run of digits. Keys change text_ while editing_ is set;
// commit() and step() then hand a number to the parent's field_committed(), which comes back
// through show_value() with the value to display. The parent therefore holds the real colour, and
// value_ changes only in show_value().
constexpr float label_width = 14;
constexpr std::size_t max_digits = 3;
constexpr int page_step = 16;

} // namespace

// There is no message of its own, as changes go through the parent. The text "0" matches the
// initial value_.
ColorField::ColorField(BRect frame, const char* name, const char* label, int component)
    : BControl(frame, name, label, nullptr, B_FOLLOW_LEFT_TOP, B_WILL_DRAW | B_NAVIGABLE),
      component_(component), text_("0") {
    SetFontSize(10);
}

// Ends editing even when the text already matches. No repaint is asked for in that case; commit()
// and step() invalidate the field themselves, so the caret still goes.
void ColorField::show_value(int value) {
    const std::string next = std::to_string(value);
    value_ = value;
    editing_ = false;
    if (next == text_)
        return;
    text_ = next;
    Invalidate();
}

BRect ColorField::text_box() const {
    const BRect b = Bounds();
    return BRect(b.left + label_width, b.top, b.right, b.bottom);
}

// Builds the number digit by digit: "255" gives 2, 25, 255. Empty text counts as 0. It relies on
// text_ holding digits only, which KeyDown() ensures for typed input.
int ColorField::typed_value() const {
    int value = 0;
    for (const char digit : text_)
        value = std::min(value * 10 + (digit - '0'), 999);
    return value;
}

void ColorField::commit() {
    const int value = typed_value();
    editing_ = false;
    if (value > 255)
        // Heard, not only seen: the field now says less than was typed.
        announce(std::to_string(value) + " is more than 255: 255");
    if (auto* control = dynamic_cast<BColorControl*>(Parent()))
        control->field_committed(component_, std::min(value, 255));
    Invalidate();
}

// Starts from the digits shown, even uncommitted ones, and limits them first: a typed 300 stepped
// down gives 254, while 250 plus a page step of 16 stops at 255.
void ColorField::step(int by) {
    const int value = std::clamp(std::min(typed_value(), 255) + by, 0, 255);
    editing_ = false;
    if (auto* control = dynamic_cast<BColorControl*>(Parent()))
        control->field_committed(component_, value);
    Invalidate();
}

AccessibleDescription ColorField::describe_accessible() const {
    static constexpr const char* component_names[3] = {"Red", "Green", "Blue"};
    AccessibleDescription description = describe_control(AccessibleRole::spin_button);
    description.name = component_names[std::clamp(component_, 0, 2)];
    description.states |= accessible_state::editable;
    description.text = text_;
    // While digits are being typed this is still the last value shown by the parent, so it can
    // differ from the text above.
    description.value = value_;
    description.description = "0 to 255; Up and Down step by 1, Page Up and Page Down by 16";
    description.frame = text_box();
    const BRect b = Bounds();
    AccessiblePart label;
    label.role = AccessibleRole::label;
    label.name = Label();
    label.states = accessible_state::enabled | accessible_state::showing;
    label.frame = BRect(b.left, b.top, b.left + label_width - 1, b.bottom);
    description.label = std::move(label);
    return description;
}

void ColorField::MouseDown(BPoint) {
    MakeFocus(true);
}

void ColorField::MakeFocus(bool focus) {
    // Has to come before the base call, while IsFocus() still reports the old state. Passing
    // through without typing commits nothing.
    if (!focus && IsFocus() && editing_)
        commit();
    const bool was_focus = IsFocus();
    BControl::MakeFocus(focus);
    // A click on a field that already has the focus leaves the typing in progress alone.
    if (focus && !was_focus) {
        // Arriving selects the whole value: the first digit typed replaces it.
        editing_ = false;
        Invalidate();
    }
}

void ColorField::KeyDown(const char* bytes, int32 numBytes) {
    if (numBytes != 1)
        return;
    const char key = bytes[0];
    if (key >= '0' && key <= '9') {
        if (!editing_) {
            text_.clear();
            editing_ = true;
        }
        if (text_.size() < max_digits)
            text_ += key;
        Invalidate();
    } else if (key == B_BACKSPACE) {
        // On a selected value Backspace clears all the digits; after that it removes one at a
        // time. Leaving the field empty commits 0.
        if (!editing_) {
            text_.clear();
            editing_ = true;
        } else if (!text_.empty()) {
            text_.pop_back();
        }
        Invalidate();
    } else if (key == B_ENTER) {
        commit();
    } else if (key == B_UP_ARROW || key == B_DOWN_ARROW) {
        step(key == B_UP_ARROW ? 1 : -1);
    } else if (key == B_PAGE_UP || key == B_PAGE_DOWN) {
        step(key == B_PAGE_UP ? page_step : -page_step);
    }
}

void ColorField::Draw(BRect) {
    const BRect b = Bounds();
    const bool enabled = IsEnabled();
    draw_label(Label(), BRect(b.left, b.top, b.left + label_width - 1, b.bottom),
               alignment_hint::left, enabled ? HighColor() : disabled_text_color());

    const BRect box = text_box();
    const bool focused = IsFocus() && enabled;
    fill_with(box.InsetByCopy(1, 1), enabled ? look::field_face : shade(1.3f));
    stroke_with(box, focused ? look::focus_ring : shade(0.55f));

    const BRect text_area(box.left + 3, box.top, box.right - 3, box.bottom);
    const float width = StringWidth(text_.c_str());
    if (focused && !editing_ && !text_.empty()) {
        // Selected: the next digit replaces it.
        fill_with(BRect(text_area.left - 1, box.top + 2, text_area.left + width, box.bottom - 2),
                  look::text_selection);
        draw_label(text_.c_str(), text_area, alignment_hint::left, look::selected_text);
    } else {
        draw_label(text_.c_str(), text_area, alignment_hint::left,
                   enabled ? look::field_text : shade(0.6f));
    }
    if (focused && editing_) {
        // Rounded down to a whole pixel, then placed one past the end of the text.
        const float caret = std::floor(text_area.left + width) + 1;
        fill_with(BRect(caret, box.top + 3, caret, box.bottom - 3), look::field_text);
    }
}
