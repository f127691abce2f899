// SPDX-License-Identifier: MIT
#pragma once

// One entry field of the colour control: a label ("R:") and up to three
// digits. Enter, Tab and focus loss commit the value, clamped to 0-255; Up
// and Down step it by 1, Page Up and Page Down by 16, committed at once.

#include "platform/interface/control.h"

#include <string>

class BColorControl;

class ColorField : public BControl {
public:
    ColorField(BRect frame, const char* name, const char* label, int component);

    // Shows a value without committing it (the owner's sync).
    void show_value(int value);
    const std::string& text() const { return text_; }

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    void MakeFocus(bool focus = true) override;
    // A spin button named for its component, labelled by its "R:".
    AccessibleDescription describe_accessible() const override;

private:
    // A text field keeps its own secondary clicks: no context menu over it.
    bool takes_secondary_click() const override { return true; }
    int typed_value() const; // the digits shown, at most 999
    void commit();
    void step(int by);
    BRect text_box() const;

    int component_;
    std::string text_;
    bool editing_ = false;
    int value_ = 0; // the value shown last; the text may be digits being typed
};
