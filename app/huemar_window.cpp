// SPDX-License-Identifier: MIT
#include "app/huemar_window.h"

#include "app/context_menu.h"
#include "app/save_notice.h"
#include "app/spoken_colour.h"
#include "app/window_icon.h"
#include "colour/colour_names.h"
#include "colour/notation.h"
#include "platform/app/application.h"
#include "platform/app/message.h"
#include "platform/interface/box.h"
#include "platform/interface/button.h"
#include "platform/interface/check_box.h"
#include "platform/interface/color_control.h"
#include "platform/interface/font.h"
#include "platform/interface/string_view.h"
#include "resources/identity.h"
#include "store/settings.h"

namespace {

// Builds the fixed-size window: the views are made and hung under backview, then painted, and only
// then are the keys bound and the window shown. The panel, the caption band and the colour cells
// all start from backcolor, which is also the first currentColor. The controls get nothing but a
// message code here, and their work is done where the window receives it.
constexpr uint32 own_drawing_views = B_WILL_DRAW;
constexpr float colour_cell_size = 6;

} // namespace

HuemarWindow::HuemarWindow(BRect frame)
    : BWindow(frame, "Swatchwell", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE,
              B_CURRENT_WORKSPACE) {
    // The window class matches the desktop entry's StartupWMClass whatever
    // the executable is called.
    set_surface_identity(std::string(desktop_id), application_window_icons());
    const BRect b = Bounds();
    currentColor = backcolor;

    backview = new BBox(BRect(b.left - 1, b.top - 1, b.right + 1, b.bottom + 1), "backview",
                        B_FOLLOW_ALL, own_drawing_views, B_FANCY_BORDER);
    backview->SetFont(be_plain_font, B_FONT_ALL);
    backview->SetFontSize(10);
    backview->SetViewColor(backcolor);
    backview->SetLowColor(backcolor);

    askView = new BBox(BRect(b.left + 6, b.top + 5, b.right - 6, b.top + 23), "askView",
                       B_FOLLOW_ALL, own_drawing_views, B_FANCY_BORDER);
    askCol = new BStringView(askView->Frame().InsetByCopy(2, 2), "askCol", "-pick some Color-",
                             B_FOLLOW_ALL, own_drawing_views);
    askCol->SetAlignment(B_ALIGN_CENTER);
    backview->AddChild(askView);
    backview->AddChild(askCol);

    bcc_box = new BColorControl(BPoint(6, 29), B_CELLS_32x8, colour_cell_size, "bcc_box",
                                new BMessage(MSG_COLOUR_PICKED), false);
    bcc_box->SetValue(pack(backcolor));
    // A cell as a screen reader says it: its X11 colour name, else "#RRGGBB".
    bcc_box->set_cell_namer(colour_name_or_hex);
    backview->AddChild(bcc_box);

    SBut = new BButton(BRect(b.right - 90, b.bottom - 34, b.right - 6, b.bottom - 5), "SBut",
                       "Save Color", new BMessage(MSG_SAVE), B_FOLLOW_ALL, own_drawing_views);
    backview->AddChild(SBut);

    tBut = new BCheckBox(BRect(b.left + 6, b.bottom - 52, b.right - 8, b.bottom - 37), "tBut",
                         "has no name", new BMessage(MSG_NAME_OPTION), B_FOLLOW_ALL,
                         own_drawing_views);
    hBut = new BCheckBox(BRect(b.left + 6, b.bottom - 36, b.left + 180, b.bottom - 21), "hBut",
                         "Hex for Filename", new BMessage(MSG_HEX_OPTION), B_FOLLOW_ALL,
                         own_drawing_views);
    dBut = new BCheckBox(BRect(b.left + 6, b.bottom - 20, b.left + 180, b.bottom - 5), "dBut",
                         "Dez for Filename", new BMessage(MSG_DEZ_OPTION), B_FOLLOW_ALL,
                         own_drawing_views);
    tBut->SetValue(B_CONTROL_OFF);
    dBut->SetValue(B_CONTROL_OFF);
    hBut->SetValue(B_CONTROL_ON);
    tBut->SetEnabled(false);
    backview->AddChild(tBut);
    backview->AddChild(hBut);
    backview->AddChild(dBut);
    // Added last, so the other children keep their order.
    notice_ = new SaveNotice;
    backview->AddChild(notice_);

    AddChild(backview);

    backview->SetViewColor(backcolor);
    askCol->SetLowColor(currentColor);
    askCol->SetViewColor(currentColor);
    askCol->SetFont(be_bold_font, B_FONT_ALL);
    askCol->SetFontSize(11);
    askView->SetLowColor(currentColor);
    askView->SetViewColor(currentColor);

    show_colour(backcolor, Arrival::brought_in);
    bind_window_keys(this);
    // Tab follows the screen: down the left column, then the button; the
    // order of the views themselves stays as it is.
    SetTabOrder({bcc_box, tBut, hBut, dBut, SBut});
    // The keyboard works from the first key: the arrows move over the cells.
    bcc_box->MakeFocus(true);

    Show();
}

// The window draws nothing itself; its views do.
void HuemarWindow::Draw(BRect) {}

void HuemarWindow::FrameMoved(BPoint new_position) {
    WIN_X = new_position.x;
    WIN_Y = new_position.y;
}

bool HuemarWindow::QuitRequested() {
    close_save_failure();
    Setsettings(Getsetfile);
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}
