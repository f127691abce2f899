// SPDX-License-Identifier: MIT
// The colours the user used, and the forms they copy them in.

#include "app/huemar_window.h"
#include "platform/app/message.h"
#include "platform/interface/color_control.h"

RecentColours& HuemarWindow::recent() {
    if (!recent_)
        recent_.emplace(recent_colours_path());
    return *recent_;
}

CopyFormatsFile& HuemarWindow::copy_formats() {
    if (!copy_formats_)
        copy_formats_.emplace(copy_formats_path());
    return *copy_formats_;
}

void HuemarWindow::remember(rgb_color colour) {
    recent().add(colour);
}

// As a pick in the cells: the cells, the caption band and the name option
// follow; the panel, the remembered background and the console stay.
void HuemarWindow::take_recent(const BMessage* message) {
    int32 packed = 0;
    if (message->FindInt32("colour", &packed) != B_OK)
        return;
    const auto value = static_cast<uint32>(packed);
    bcc_box->SetValue(rgb_color{uint8(value >> 16), uint8(value >> 8), uint8(value), 255});
    show_colour(bcc_box->ValueAsColor(), Arrival::picked);
    remember(currentColor);
}
