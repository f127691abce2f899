// SPDX-License-Identifier: MIT
#pragma once

// A small window for the interface tests, shown on the headless display:
// a panel with a caption band, the colour control, two check boxes and a
// button, laid out like the application's window.

#include "platform/app/message.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/box.h"
#include "platform/interface/button.h"
#include "platform/interface/check_box.h"
#include "platform/interface/color_control.h"
#include "platform/interface/string_view.h"
#include "platform/interface/window.h"

#include <cmath>
#include <vector>

// Builds a window with a fixed layout and records what happens to it, so that tests can compare
// clicks and moves with the outcome. The constructor creates the views, nests them in one panel
// and then sets colours and starting states. From then on the overridden hooks log messages, moves
// and quit requests, and codes() reduces the messages to their codes. Tests reach the views
// through with_lock() and use centre_of() to find where to aim.
inline constexpr uint32 MSG_CHECK = four_cc("CHEK");
inline constexpr uint32 MSG_OTHER = four_cc("OTHR");
inline constexpr uint32 MSG_PRESS = four_cc("PRES");
inline constexpr uint32 MSG_COLOUR = four_cc("BCCM");

class TestWindow : public BWindow {
public:
    TestWindow()
        : BWindow(BRect(100, 100, 380, 238), "Test", B_TITLED_WINDOW,
                  B_NOT_RESIZABLE | B_NOT_ZOOMABLE) {
        const BRect b = Bounds();
        // The bounds are (0, 0, 280, 138), so the panel spans (-1, -1, 281, 139) and its outermost
        // ring of pixels falls outside the window.
        panel = new BBox(BRect(b.left - 1, b.top - 1, b.right + 1, b.bottom + 1), "panel",
                         B_FOLLOW_ALL, B_WILL_DRAW);
        band = new BBox(BRect(6, 5, 274, 23), "band", B_FOLLOW_ALL, B_WILL_DRAW);
        caption = new BStringView(BRect(8, 7, 272, 21), "caption", "RGB  [hex:'FF0000']",
                                  B_FOLLOW_ALL, B_WILL_DRAW);
        caption->SetAlignment(B_ALIGN_CENTER);
        caption->SetFont(be_bold_font);
        caption->SetFontSize(11);
        colours =
            new BColorControl(BPoint(6, 29), B_CELLS_32x8, 6, "colours", new BMessage(MSG_COLOUR));
        check = new BCheckBox(BRect(6, 86, 272, 101), "check", "use 'Red1' as Filename",
                              new BMessage(MSG_CHECK), B_FOLLOW_ALL, B_WILL_DRAW);
        other = new BCheckBox(BRect(6, 102, 180, 117), "other", "Hex for Filename",
                              new BMessage(MSG_OTHER), B_FOLLOW_ALL, B_WILL_DRAW);
        disabled = new BCheckBox(BRect(6, 118, 180, 133), "disabled", "Dez for Filename",
                                 new BMessage(MSG_OTHER), B_FOLLOW_ALL, B_WILL_DRAW);
        button = new BButton(BRect(190, 104, 274, 133), "button", "Save Color",
                             new BMessage(MSG_PRESS), B_FOLLOW_ALL, B_WILL_DRAW);
        // This order, not the order of construction, fixes the child indices: the button is
        // panel->ChildAt(3), ahead of the check boxes.
        for (BView* view :
             std::initializer_list<BView*>{band, caption, colours, button, check, other, disabled})
            panel->AddChild(view);
        AddChild(panel);

        const rgb_color panel_colour{216, 216, 216, 155};
        // The colour control's own three children are coloured separately here. The band and the
        // caption are left out because they turn red below.
        for (BView* view :
             std::initializer_list<BView*>{panel, colours, colours->ChildAt(0), colours->ChildAt(1),
                                           colours->ChildAt(2), check, other, disabled, button}) {
            view->SetViewColor(panel_colour);
            view->SetLowColor(panel_colour);
        }
        band->SetViewColor({255, 0, 0, 255});
        caption->SetViewColor({255, 0, 0, 255});
        caption->SetLowColor({255, 0, 0, 255});
        caption->SetHighColor({2, 2, 2, 255});
        other->SetValue(B_CONTROL_ON);
        disabled->SetEnabled(false);
        // Matches the red band and the FF0000 in the caption, whose text is fixed and does not
        // follow later changes.
        colours->SetValue(rgb_color{255, 0, 0, 255});
    }

    // Pre: locked.
    void MessageReceived(BMessage* message) override { received.push_back(*message); }
    void FrameMoved(BPoint where) override { moves.push_back(where); }
    // Refused requests are counted too; clearing allow_quit lets a test ask for closing and keep
    // the window.
    bool QuitRequested() override {
        ++quit_requests;
        return allow_quit;
    }

    std::vector<uint32> codes() const {
        std::vector<uint32> out;
        for (const BMessage& message : received)
            out.push_back(message.what);
        return out;
    }

    BBox* panel = nullptr;
    BBox* band = nullptr;
    BStringView* caption = nullptr;
    BColorControl* colours = nullptr;
    BCheckBox* check = nullptr;
    BCheckBox* other = nullptr;
    BCheckBox* disabled = nullptr;
    BButton* button = nullptr;

    // Holds copies in order of arrival, repeats included, so entries outlive the message passed to
    // the hook.
    std::vector<BMessage> received;
    std::vector<BPoint> moves;
    int quit_requests = 0;
    bool allow_quit = true;
};

// Runs f with the window locked and returns its result.
template <typename F> auto with_lock(BWindow* window, F f) {
    window->Lock();
    // Unlocks when the scope ends, after the result has been built, and also if f throws. The
    // plain auto return type copies a result that f returns by reference.
    struct Unlock {
        BWindow* window;
        ~Unlock() { window->Unlock(); }
    } unlock{window};
    return f();
}

// The centre of a view, in window coordinates. Pre: locked.
inline BPoint centre_of(const BView* view) {
    const BRect r = view->ConvertToWindow(view->Bounds());
    // Flooring gives whole coordinates. The check box at (6, 86, 272, 101) in the panel is (5, 85,
    // 271, 100) in the window, so its centre (138, 92.5) becomes (138, 92).
    return BPoint(std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2));
}
