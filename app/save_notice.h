// SPDX-License-Identifier: MIT
#pragma once

// The short notice that a save went through ("Saved D8D8D8.rgb"), in the
// free strip between the naming options' labels and "Save Color". Empty,
// it draws nothing but the panel's colour. Its text is what a screen reader
// bridge reads (and is told through announce() when it appears).

#include "platform/interface/view.h"

#include <string>

class SaveNotice : public BView {
public:
    // Where it lies in the panel's coordinates: right of the longest option
    // label, over the two lower options' rows, clear of the bare strip left
    // of the button.
    static BRect frame_in_panel();

    SaveNotice();

    void Show(const std::string& text);
    void Clear();
    const char* Text() const { return text_.c_str(); }

    void Draw(BRect updateRect) override;
    // A label while it says something.
    AccessibleDescription describe_accessible() const override;

private:
    // Only there to be read: a press falls through to nothing.
    bool accepts_input() const override { return false; }

    std::string text_;
};
