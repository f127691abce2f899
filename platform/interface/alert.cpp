// SPDX-License-Identifier: MIT
#include "platform/interface/alert.h"

#include "platform/app/app_defs.h"
#include "platform/interface/announce.h"
#include "platform/interface/button.h"
#include "platform/interface/look_colours.h"
#include "platform/interface/painter.h"
#include "platform/interface/text_lines.h"
#include "platform/interface/view.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes a window to its wrapped message, draws that message in a panel with a button over it, and
// closes by one shared path. The constructor measures and builds the views, and Go then shows the
// window and announces the text. Enter and Escape are caught in DispatchMessage and the button's
// message in MessageReceived; both lead to close(), which closing_ lets through once.
constexpr uint32 alert_button_pressed = four_cc("_ALB");
constexpr float margin = 14;
constexpr float text_width_limit = 320;
constexpr float text_size = 12;
constexpr float button_width = 84;
constexpr float button_height = 26;
constexpr float gap = 14;       // between the text and the button
constexpr float mark_size = 26; // the warning mark left of the text

float text_line_height(float ascent, float descent) {
    return std::ceil(ascent + descent) + 3;
}

// The alert's panel: the warning mark and the wrapped lines.
class AlertPanel : public BView {
public:
    AlertPanel(BRect frame, std::string text, std::vector<std::string> lines)
        : BView(frame, "alert panel", B_FOLLOW_ALL, B_WILL_DRAW), text_(std::move(text)),
          lines_(std::move(lines)) {
        SetViewColor(look::window_face);
        SetLowColor(look::window_face);
        SetFontSize(text_size);
    }

    // The whole message as one label, read when the alert opens.
    AccessibleDescription describe_accessible() const override {
        AccessibleDescription description;
        description.role = AccessibleRole::label;
        description.name = text_;
        description.states = accessible_state::enabled | accessible_state::showing;
        return description;
    }

    void Draw(BRect) override {
        const BRect mark(margin, margin, margin + mark_size - 1, margin + mark_size - 1);
        fill_with(mark, look::alert_mark);
        SetFontSize(18);
        draw_label("!", mark, alignment_hint::center, look::alert_mark_text);
        // Set back from the mark's 18 before the metrics are read, or the lines would be spaced
        // for the larger font.
        SetFontSize(text_size);
        float ascent = 0, descent = 0;
        font_metrics(&ascent, &descent);
        const float line = text_line_height(ascent, descent);
        // 14 + 26 + 14 = 54. A block of lines shorter than the mark is centred on it: one line of
        // 16 starts at 14 + 5 = 19. Two lines make 32, more than 26, so the offset is held at 0
        // and they start at 14.
        const float left = margin + mark_size + margin;
        float top =
            margin + std::max(0.0f, (mark_size - line * static_cast<float>(lines_.size())) / 2);
        for (const std::string& text : lines_) {
            draw_label(text.c_str(), BRect(left, top, Bounds().right - margin, top + line - 1),
                       alignment_hint::left, look::label_text);
            top += line;
        }
    }

private:
    std::string text_;
    std::vector<std::string> lines_;
};

// The size the alert needs for its text, in units.
BRect alert_frame(const std::string& text, std::vector<std::string>* wrapped) {
    // A view in no window, used only to measure. Its font size must be the one the panel draws
    // with, or lines would wrap at the wrong width.
    BView measure(BRect(0, 0, 0, 0), "measure", B_FOLLOW_LEFT_TOP, 0);
    measure.SetFontSize(text_size);
    std::vector<std::string> own;
    std::vector<std::string>* lines = wrapped != nullptr ? wrapped : &own;
    *lines = wrap_text(text, text_width_limit,
                       [&](const std::string& s) { return measure.StringWidth(s.c_str()); });
    float widest = 0;
    for (const std::string& line : *lines)
        widest = std::max(widest, measure.StringWidth(line.c_str()));
    BFont font;
    measure.GetFont(&font);
    float ascent = 0, descent = 0;
    font_extents(font, &ascent, &descent);
    const float text_height =
        std::max(mark_size, text_line_height(ascent, descent) * static_cast<float>(lines->size()));
    // The wider of the text row and the button row, then at least 240. One line of 100 needs 168
    // and so gets 240; its height is 14 + 26 + 14 + 26 + 14 = 94. The 1 taken off below allows for
    // inclusive edges.
    const float width = std::ceil(
        std::max(margin + mark_size + margin + widest + margin, 2 * margin + button_width));
    const float height = std::ceil(margin + text_height + gap + button_height + margin);
    return BRect(0, 0, std::max(width, 240.0f) - 1, height - 1);
}

} // namespace

// The base class is built before text_, so the size comes from the parameter, with null taken as
// empty. The lines are wrapped again in the body, once there is somewhere to keep them.
BAlert::BAlert(const char* title, const char* text, const char* button_label)
    : BWindow(alert_frame(text != nullptr ? text : "", nullptr), title, B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
      text_(text != nullptr ? text : "") {
    set_alert_window();
    std::vector<std::string> lines;
    alert_frame(text_, &lines);
    const BRect b = Bounds();
    auto* panel = new AlertPanel(b, text_, std::move(lines));
    // Placed from the bottom right corner. In a 240 by 94 window it spans 142 to 225 across and 54
    // to 79 down, which leaves the gap of 14 under a text row ending at 39.
    const BRect button_frame(b.right - margin - button_width + 1,
                             b.bottom - margin - button_height + 1, b.right - margin,
                             b.bottom - margin);
    button_ =
        new BButton(button_frame, "alert button", button_label != nullptr ? button_label : "OK",
                    new BMessage(alert_button_pressed), B_FOLLOW_ALL, B_WILL_DRAW);
    button_->SetViewColor(look::window_face);
    button_->SetLowColor(look::window_face);
    button_->SetHighColor(look::label_text);
    button_->SetFontSize(text_size);
    panel->AddChild(button_);
    AddChild(panel);
    button_->MakeFocus(true);
}

void BAlert::Go(BWindow* owner) {
    // Done before Show, so the alert is already the owner's dialog when it appears.
    if (owner != nullptr)
        set_dialog_of(owner);
    Show();
    // Given the keyboard at once: Enter and Escape close it.
    Activate();
    announce(std::string(Title()) + ": " + text_);
}

void BAlert::DispatchMessage(BMessage* message, BHandler* target) {
    // Looked at before the key reaches its target, so the focused button never sees Enter or
    // Escape. The bytes must be exactly that one character; other keys pass on.
    if (message->what == B_KEY_DOWN) {
        const char* bytes = nullptr;
        if (message->FindString("bytes", &bytes) == B_OK &&
            (std::string(bytes) == std::string(1, B_ENTER) ||
             std::string(bytes) == std::string(1, B_ESCAPE))) {
            close();
            return;
        }
    }
    BWindow::DispatchMessage(message, target);
}

void BAlert::MessageReceived(BMessage* message) {
    if (message->what == alert_button_pressed) {
        close();
        return;
    }
    BWindow::MessageReceived(message);
}

void BAlert::close() {
    // A second request, such as a button message queued behind Enter, does nothing. Quit comes
    // last because the alert deletes itself, so no member may be touched after it.
    if (closing_)
        return;
    closing_ = true;
    Hide();
    Quit();
}
