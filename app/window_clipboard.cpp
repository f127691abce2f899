// SPDX-License-Identifier: MIT
// The colour in and out: the clipboard keys, colours dropped from other
// programs, and dragging the colour out of the caption band.

#include "app/huemar_window.h"
#include "app/spoken_colour.h"
#include "colour/notation.h"
#include "platform/app/clipboard.h"
#include "platform/app/message.h"
#include "platform/interface/announce.h"
#include "platform/interface/box.h"
#include "platform/interface/string_view.h"

#include <cstdio>

namespace {

constexpr int32 primary_button = 1;
// How far a press on the caption band moves before it is a drag, in units.
constexpr float drag_threshold = 4;

// What goes out: the hex text as the caption shows it, and the colour,
// opaque. A colour taken from text carries alpha 0, which no other program
// should read as see-through.
BMessage colour_data(rgb_color colour, const std::string& text) {
    BMessage data(B_PASTE);
    data.AddData("text/plain", B_MIME_TYPE, text.data(), static_cast<ssize_t>(text.size()));
    const uint8 bytes[4] = {colour.red, colour.green, colour.blue, 255};
    data.AddData("RGBColor", B_RGB_COLOR_TYPE, bytes, sizeof bytes);
    return data;
}

} // namespace

void HuemarWindow::copy_colour(const std::string& text) {
    BClipboard clipboard("system");
    if (!clipboard.Lock())
        return;
    clipboard.Clear();
    *clipboard.Data() = colour_data(currentColor, text);
    clipboard.Commit();
    clipboard.Unlock();
    remember(currentColor);
}

// A line about the colour, not the colour: other programs get the text
// alone.
void HuemarWindow::copy_line(const std::string& text) {
    BClipboard clipboard("system");
    if (!clipboard.Lock())
        return;
    clipboard.Clear();
    clipboard.Data()->AddData("text/plain", B_MIME_TYPE, text.data(),
                              static_cast<ssize_t>(text.size()));
    clipboard.Commit();
    clipboard.Unlock();
}

// A colour dropped (or pasted) from another program is taken as its hex
// text would be: alpha 0, panel and caption retinted, not remembered.
bool HuemarWindow::take_dropped_colour(const BMessage* message) {
    const void* data = nullptr;
    ssize_t size = 0;
    if (message->FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) != B_OK || size < 4)
        return false;
    const auto* bytes = static_cast<const uint8*>(data);
    currentColor = rgb_color{bytes[0], bytes[1], bytes[2], 0};
    std::printf(" *dragged application/x-color* '%s' \n", hash_hex(currentColor).c_str());
    DrawBackground(currentColor);
    DrawGenground(currentColor);
    say("Colour " + colour_said(currentColor));
    return true;
}

void HuemarWindow::DispatchMessage(BMessage* message, BHandler* target) {
    if (message->what == B_MOUSE_DOWN || message->what == B_MOUSE_MOVED ||
        message->what == B_MOUSE_UP)
        follow_caption_drag(message);
    BWindow::DispatchMessage(message, target);
}

// A press of the primary button on the caption band that moves more than
// the threshold drags the current colour out.
void HuemarWindow::follow_caption_drag(const BMessage* message) {
    BPoint where;
    if (message->FindPoint("where", &where) != B_OK)
        return;
    int32 buttons = 0;
    message->FindInt32("buttons", &buttons);
    switch (message->what) {
    case B_MOUSE_DOWN:
        caption_press_.reset();
        if (buttons == primary_button &&
            askView->ConvertToWindow(askView->Bounds()).Contains(where))
            caption_press_ = where;
        return;
    case B_MOUSE_MOVED: {
        if (!caption_press_)
            return;
        if ((buttons & primary_button) == 0) {
            caption_press_.reset();
            return;
        }
        const float dx = where.x - caption_press_->x;
        const float dy = where.y - caption_press_->y;
        if (dx * dx + dy * dy <= drag_threshold * drag_threshold)
            return;
        caption_press_.reset();
        const BMessage drag = colour_data(currentColor, hash_hex(currentColor));
        askCol->DragMessage(&drag, askCol->Bounds());
        remember(currentColor);
        return;
    }
    default:
        caption_press_.reset();
        return;
    }
}
