// SPDX-License-Identifier: MIT
#pragma once

// The short notice that a save went through ("Saved D8D8D8.rgb"), in the
// free strip between the naming options' labels and "Save Color". Empty,
// it draws nothing but the panel's colour. Its text is what a screen reader
// bridge reads (and is told through announce() when it appears).

#include "platform/interface/view.h"

#include <functional>
#include <string>
#include <vector>

// How the notice's text is set: "Saved" over the file's name, in the
// largest size from the option labels' (10) down to 7 at which every line
// fits; words are kept whole where some size allows it, and a name too long
// even at 7 is cut short with an ellipsis past the last line that fits.
struct NoticeLayout {
    float font_size = 0;
    std::vector<std::string> lines;
};
NoticeLayout lay_out_notice(const std::string& text, float width, float height,
                            const std::function<float(float size, const std::string&)>& measure,
                            const std::function<float(float size)>& line_height);

class SaveNotice : public BView {
public:
    // Where it lies in the panel's coordinates: right of the longest option
    // label, over the empty right part of the two lower options' frames, up
    // to the button.
    static BRect frame_in_panel();

    SaveNotice();

    void Show(const std::string& text);
    void Clear();
    const char* Text() const { return text_.c_str(); }
    // Tells a screen reader something without showing it: the notification
    // starts showing with that text (a screen reader speaks that) until
    // Unsay(). A notice shown meanwhile is what it says.
    void Say(const std::string& text);
    void Unsay();
    bool Saying() const { return !said_.empty(); }

    void Draw(BRect updateRect) override;
    // A notification, showing while it says something.
    AccessibleDescription describe_accessible() const override;

private:
    // Only there to be read: presses reach the options beneath it.
    bool accepts_input() const override { return false; }
    bool lets_pointer_through() const override { return true; }

    std::string text_;
    std::string said_;
};
