// SPDX-License-Identifier: MIT
// A colour picked from the screen (Ctrl+P or the context menu), and what a
// screen reader hears while the pick runs.

#include "app/huemar_window.h"
#include "app/spoken_colour.h"
#include "platform/app/app_defs.h"
#include "platform/app/message.h"
#include "platform/interface/color_control.h"

#include <cstdio>
#include <string>

// A picked colour is taken as if typed into the R, G and B fields: the
// colour control, the caption band and the name option follow; the panel
// and the remembered background stay.
void HuemarWindow::take_screen_pick(const BMessage* message) {
    int32 status = B_ERROR;
    message->FindInt32("status", &status);
    if (status == B_CANCELED) {
        say("Pick cancelled");
        return;
    }
    const void* data = nullptr;
    ssize_t size = 0;
    if (status != B_OK || message->FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) != B_OK ||
        size != 4) {
        const char* reason = nullptr;
        if (message->FindString("reason", &reason) != B_OK)
            reason = "the display did not answer";
        std::printf("swatchwell: cannot pick a colour from the screen: %s\n", reason);
        say(std::string("Cannot pick a colour from the screen: ") + reason);
        return;
    }
    const auto* bytes = static_cast<const uint8*>(data);
    bcc_box->SetValue(rgb_color{bytes[0], bytes[1], bytes[2], 255});
    show_colour(bcc_box->ValueAsColor(), Arrival::picked);
    remember(currentColor);
    say("Picked " + colour_said(currentColor));
}

// The loupe's colour, for a screen reader, while the pointer rests on it.
void HuemarWindow::say_resting_colour(const BMessage* message) {
    const void* data = nullptr;
    ssize_t size = 0;
    if (message->FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) != B_OK || size != 4)
        return;
    const auto* bytes = static_cast<const uint8*>(data);
    say(colour_said(rgb_color{bytes[0], bytes[1], bytes[2], 255}));
}
