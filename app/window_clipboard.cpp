// SPDX-License-Identifier: MIT
// The colour in and out: the clipboard keys, what is pasted or dropped
// (text, colour files, colours from other programs), and dragging the
// colour out of the caption band.

#include "app/huemar_window.h"
#include "app/spoken_colour.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"
#include "platform/app/clipboard.h"
#include "platform/app/message.h"
#include "platform/interface/box.h"
#include "platform/interface/string_view.h"
#include "platform/storage/entry.h"
#include "platform/support/text.h"
#include "store/colour_file_reader.h"
#include "store/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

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

// A colour notation in pasted text, over the hex reading of its start.
std::optional<rgb_color> pasted_notation(std::string_view text) {
    const std::optional<std::string> hex = notation_as_hex_text(text);
    const std::optional<rgb_color> read = hex ? read_colour_notation(*hex) : std::nullopt;
    if (!read)
        return std::nullopt;
    const rgb_color colour{read->red, read->green, read->blue, 0};
    // What was read, on one line: white space inside it as single spaces.
    std::string shown;
    for (const char c : trimmed(text)) {
        const bool space = c == ' ' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7f;
        if (!space)
            shown += c;
        else if (!shown.empty() && shown.back() != ' ')
            shown += ' ';
    }
    std::printf("  read as %s: %s\n", shown.c_str(), hash_hex(colour).c_str());
    return colour;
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

// Dropped text is read as hex from its start, whatever it holds. Pasted
// text is printed the same way, and a colour in another program's notation
// ("rgb(170, 85, 0)", "orange", " #aa5500") is then taken as that colour.
bool HuemarWindow::take_dropped_text(const BMessage* message) {
    const void* data = nullptr;
    ssize_t size = 0;
    if (message->FindData("text/plain", B_MIME_TYPE, &data, &size) != B_OK || size < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    const std::size_t wanted = size > 0 && bytes[0] == '#' ? 7 : 6;
    const std::size_t taken = std::min(wanted, static_cast<std::size_t>(size));
    // The short text ends at its first NUL, as a C string would, so that
    // the console line and the parsed colour see the same text.
    std::string text(bytes, taken);
    text.resize(std::strlen(text.c_str()));

    std::printf(" *dragged text/plain* ");
    std::printf("'%s' '%d' \n", text.c_str(), static_cast<int>(text.size()));
    rgb_color colour{};
    txt2col(text, &colour);
    if (message->what == B_PASTE) {
        if (const std::optional<rgb_color> read =
                pasted_notation(std::string_view(bytes, static_cast<std::size_t>(size))))
            colour = *read;
    }
    show_colour(colour, Arrival::brought_in);
    // Nothing else tells a screen reader that the window's colour changed.
    say("Colour " + colour_said(currentColor));
    return true;
}

// A colour file, by its attribute or its content; it also becomes the
// colour the next start opens with.
bool HuemarWindow::take_dropped_file(const BMessage* message) {
    entry_ref ref;
    if (message->FindRef("refs", &ref) != B_OK)
        return false;
    rgb_color colour;
    const colour_origin origin = read_colour_file(ref.path, &colour);
    if (origin == colour_origin::none)
        return false;
    if (origin == colour_origin::attribute)
        std::printf(">>> *dragged RGBCOLOR* '%s'\n", get_colhexdata(colour).c_str());
    else
        std::printf(">>> *dragged content* '%s'\n", get_colhexdata(colour).c_str());
    show_colour(colour, Arrival::brought_in);
    backcolor = currentColor;
    say("Colour " + colour_said(currentColor));
    return true;
}

// A colour dropped (or pasted) from another program is taken as its hex
// text would be: alpha 0, panel and caption retinted, not remembered.
bool HuemarWindow::take_dropped_colour(const BMessage* message) {
    const void* data = nullptr;
    ssize_t size = 0;
    if (message->FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) != B_OK || size < 4)
        return false;
    const auto* bytes = static_cast<const uint8*>(data);
    const rgb_color colour{bytes[0], bytes[1], bytes[2], 0};
    std::printf(" *dragged application/x-color* '%s' \n", hash_hex(colour).c_str());
    show_colour(colour, Arrival::brought_in);
    say("Colour " + colour_said(currentColor));
    return true;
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
