// SPDX-License-Identifier: MIT
// Where the window's messages go: each to the member that handles it.

#include "app/context_menu.h"
#include "app/huemar_window.h"
#include "app/window_commands.h"
#include "colour/notation.h"
#include "platform/app/clipboard.h"
#include "platform/app/message.h"
#include "platform/interface/check_box.h"
#include "platform/interface/color_control.h"
#include "platform/interface/pop_up_menu.h"

#include <string>

// Every message, whatever its code, is looked at for dropped text, then for
// a dropped file, then dispatched on its code. Pre: the window is locked.
void HuemarWindow::MessageReceived(BMessage* message) {
    // What came in, text, file or both, counts once, as the colour it left.
    bool brought_in = take_dropped_text(message);
    brought_in = take_dropped_file(message) || brought_in;

    switch (message->what) {
    case MSG_COLOUR_PICKED:
        show_colour(bcc_box->ValueAsColor(), Arrival::picked);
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

// The pointer is followed on the caption band before the views see it, so
// that a drag can start there.
void HuemarWindow::DispatchMessage(BMessage* message, BHandler* target) {
    if (message->what == B_MOUSE_DOWN || message->what == B_MOUSE_MOVED ||
        message->what == B_MOUSE_UP)
        follow_caption_drag(message);
    BWindow::DispatchMessage(message, target);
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
