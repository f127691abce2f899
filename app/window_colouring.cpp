// SPDX-License-Identifier: MIT
// The window's colour: where it changes, and what is drawn in it.

#include "app/huemar_window.h"
#include "app/save_notice.h"
#include "colour/colour_names.h"
#include "colour/notation.h"
#include "platform/interface/box.h"
#include "platform/interface/button.h"
#include "platform/interface/check_box.h"
#include "platform/interface/color_control.h"
#include "platform/interface/string_view.h"

#include <string>

namespace {

// Retints the window in two halves: DrawBackground colours the panel, its controls and the save
// notice, while DrawGenground renews the caption band, the name button and the colour control's
// value. Both choose their text colour with contrast, set colours before invalidating the views,
// and end with Sync. A dropped colour goes through both, after currentColor has been set.
constexpr std::uint8_t panel_alpha = 155;

} // namespace

// Every path that changes the colour ends here, so whatever follows the
// colour (the views now, anything kept of it later) is told in one place.
void HuemarWindow::show_colour(rgb_color colour, Arrival arrival) {
    currentColor = colour;
    if (arrival == Arrival::brought_in)
        DrawBackground(currentColor);
    DrawGenground(currentColor);
}

// The caption band, the name option and the cells.
void HuemarWindow::DrawGenground(rgb_color c) {
    const std::string hex = get_colhexdata(c);
    const std::string name = is_cwn(hex);
    // is_cwn gives the hex text itself back when there is no name for it, so equal strings mean an
    // unnamed colour.
    if (name != hex) {
        tBut->SetLabel(("use '" + name + "' as Filename").c_str());
        tBut->SetEnabled(true);
    } else {
        tBut->SetLabel("has no name");
        tBut->SetEnabled(false);
    }

    const rgb_color text = contrast(c);
    askView->SetViewColor(c);
    askCol->SetViewColor(c);
    askCol->SetLowColor(c);
    askCol->SetHighColor(text);

    const std::string caption = "RGB  [dez:'" + get_coldata(c) + "']  [hex:'" + hex + "']";
    askCol->SetText(caption.c_str());

    askView->Invalidate();
    askCol->Invalidate();

    // This packs currentColor, not c: callers must set the member first, or the control keeps
    // showing the old colour.
    bcc_box->SetValue(pack(currentColor));
    Sync();
}

// The panel and the controls on it, tinted with the colour.
void HuemarWindow::DrawBackground(rgb_color c) {
    rgb_color panel = c;
    panel.alpha = panel_alpha;
    const rgb_color text = contrast(panel);

    // The fields are found by position, so the control's first three children must stay red, green
    // and blue in that order.
    BView* red_field = bcc_box->ChildAt(0);
    BView* green_field = bcc_box->ChildAt(1);
    BView* blue_field = bcc_box->ChildAt(2);

    BView* const tinted[] = {bcc_box, red_field, green_field, blue_field, backview,
                             hBut,    dBut,      tBut,        SBut};
    for (BView* view : tinted) {
        view->SetViewColor(panel);
        view->SetLowColor(panel);
    }

    BView* const labelled[] = {red_field, green_field, blue_field, dBut, hBut, tBut};
    for (BView* view : labelled)
        view->SetHighColor(text);

    BView* const redrawn[] = {bcc_box, red_field, green_field, blue_field, SBut,
                              dBut,    hBut,      tBut,        backview};
    for (BView* view : redrawn)
        view->Invalidate();
    // The save notice lies on the panel and takes its tint.
    notice_->SetViewColor(panel);
    notice_->SetLowColor(panel);
    notice_->Invalidate();

    Sync();
}
