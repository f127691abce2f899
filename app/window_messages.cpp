// SPDX-License-Identifier: MIT
#include "app/context_menu.h"
#include "app/huemar_window.h"
#include "app/spoken_colour.h"
#include "app/window_commands.h"
#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"
#include "platform/app/application.h"
#include "platform/app/clipboard.h"
#include "platform/app/message.h"
#include "platform/interface/announce.h"
#include "platform/interface/check_box.h"
#include "platform/interface/color_control.h"
#include "platform/interface/pop_up_menu.h"
#include "platform/storage/entry.h"
#include "platform/support/text.h"
#include "store/colour_file_reader.h"
#include "store/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

// Every message, whatever its code, is looked at for dropped text, then for
// a dropped file, then dispatched on its code. Pre: the window is locked.
void HuemarWindow::MessageReceived(BMessage* message) {
    // What came in, text, file or both, counts once, as the colour it left.
    bool brought_in = take_dropped_text(message);
    brought_in = take_dropped_file(message) || brought_in;

    switch (message->what) {
    case MSG_COLOUR_PICKED:
        currentColor = bcc_box->ValueAsColor();
        DrawGenground(currentColor);
        break;
    case MSG_HEX_OPTION:
        hBut->SetValue(B_CONTROL_ON);
        dBut->SetValue(B_CONTROL_OFF);
        break;
    case MSG_DEZ_OPTION:
        hBut->SetValue(B_CONTROL_OFF);
        dBut->SetValue(B_CONTROL_ON);
        break;
    case MSG_SAVE:
        SaveColor();
        break;
    case CMD_COPY_HEX:
        copy_colour(hash_hex(currentColor));
        break;
    case CMD_COPY_RGB:
        copy_colour(rgb_function_text(currentColor));
        break;
    case CMD_COPY_TEXT: {
        std::string text;
        if (message->FindString("text", &text) == B_OK)
            copy_colour(text);
        break;
    }
    case CMD_COPY_LINE: {
        std::string text;
        if (message->FindString("text", &text) == B_OK)
            copy_line(text);
        break;
    }
    case CMD_TAKE_RECENT:
        take_recent(message);
        break;
    case CMD_SAVE_PALETTE:
        save_palette();
        break;
    case CMD_CLEAR_RECENT:
        recent().clear();
        break;
    case CMD_PASTE:
        // Answered later, as a drop, so that a slow clipboard holder never
        // keeps the window waiting.
        BClipboard("system").PasteInto(BMessenger(this));
        break;
    case B_PASTE:
        brought_in = take_dropped_colour(message) || brought_in;
        break;
    case CMD_PICK_SCREEN:
        // Said first: the pick takes the pointer and the keyboard at once.
        say("Pick a colour from the screen: a click, Enter or Space picks the pixel under "
            "the pointer, the arrow keys move it, with Shift by ten; Escape cancels");
        pick_screen_colour();
        break;
    case B_SCREEN_PICKED:
        take_screen_pick(message);
        break;
    case B_PICK_RESTING:
        say_resting_colour(message);
        break;
    case CMD_SHOW_SAVED:
        show_saved_colours();
        break;
    case MSG_NOTICE_EXPIRED:
        notice_expired(message);
        break;
    case MSG_SPOKEN_EXPIRED:
        spoken_expired(message);
        break;
    case MSG_SAY:
        say_in_notice(message);
        break;
    case B_CONTEXT_CLICK:
        open_context_menu(message);
        break;
    default:
        // The name option keeps its own state; nothing else is ours.
        break;
    }
    if (brought_in)
        remember(currentColor);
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
    txt2col(text, &currentColor);
    if (message->what == B_PASTE)
        take_pasted_notation(std::string_view(bytes, static_cast<std::size_t>(size)));
    DrawBackground(currentColor);
    DrawGenground(currentColor);
    // Nothing else tells a screen reader that the window's colour changed.
    say("Colour " + colour_said(currentColor));
    return true;
}

void HuemarWindow::take_pasted_notation(std::string_view text) {
    const std::optional<std::string> hex = notation_as_hex_text(text);
    const std::optional<rgb_color> read = hex ? read_colour_notation(*hex) : std::nullopt;
    if (!read)
        return;
    currentColor = rgb_color{read->red, read->green, read->blue, 0};
    // What was read, on one line: white space inside it as single spaces.
    std::string shown;
    for (const char c : trimmed(text)) {
        const bool space = c == ' ' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7f;
        if (!space)
            shown += c;
        else if (!shown.empty() && shown.back() != ' ')
            shown += ' ';
    }
    std::printf("  read as %s: %s\n", shown.c_str(), hash_hex(currentColor).c_str());
}

bool HuemarWindow::take_dropped_file(const BMessage* message) {
    entry_ref ref;
    if (message->FindRef("refs", &ref) != B_OK)
        return false;
    rgb_color colour;
    const colour_origin origin = read_colour_file(ref.path, &colour);
    if (origin == colour_origin::none)
        return false;
    currentColor = colour;
    if (origin == colour_origin::attribute)
        std::printf(">>> *dragged RGBCOLOR* '%s'\n", get_colhexdata(currentColor).c_str());
    else
        std::printf(">>> *dragged content* '%s'\n", get_colhexdata(currentColor).c_str());
    DrawBackground(currentColor);
    DrawGenground(currentColor);
    backcolor = currentColor;
    say("Colour " + colour_said(currentColor));
    return true;
}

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
    currentColor = bcc_box->ValueAsColor();
    DrawGenground(currentColor);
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

void HuemarWindow::open_context_menu(const BMessage* message) {
    BPoint where;
    if (message->FindPoint("where", &where) != B_OK)
        return;
    bool keyboard = false;
    message->FindBool("keyboard", &keyboard);
    const ContextMenuContents contents{currentColor, recent().colours(), copy_formats().formats()};
    make_context_menu(this, contents)->Go(ConvertToScreen(where), keyboard);
}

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
