// SPDX-License-Identifier: MIT
#include "platform/app/display_backend.h"

// Builds the messages a display delivers to windows, so that field names and types stay the same
// whichever backend sends them, and keeps one function to run while the display connects. The
// builders share no state; the function pointer has no lock, so it must be set before another
// thread can run it.
BMessage mouse_message(uint32 what, BPoint where, int32 buttons) {
    BMessage message(what);
    message.AddPoint("where", where);
    message.AddInt32("buttons", buttons);
    return message;
}

BMessage key_message(const std::string& bytes, int32 modifiers) {
    BMessage message(B_KEY_DOWN);
    message.AddString("bytes", bytes);
    message.AddInt32("modifiers", modifiers);
    return message;
}

BMessage colour_drop_message(rgb_color colour, BPoint where) {
    BMessage message(B_PASTE);
    const uint8 bytes[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    message.AddData("RGBColor", B_RGB_COLOR_TYPE, bytes, sizeof bytes);
    message.AddPoint("where", where);
    return message;
}

BMessage screen_pick_message(status_t status, rgb_color colour, const std::string& reason) {
    BMessage message(B_SCREEN_PICKED);
    message.AddInt32("status", status);
    if (status == B_OK) {
        // The alpha passed in is ignored: {10, 20, 30, 0} is sent as 10, 20, 30, 255.
        const uint8 bytes[4] = {colour.red, colour.green, colour.blue, 255};
        message.AddData("RGBColor", B_RGB_COLOR_TYPE, bytes, sizeof bytes);
    }
    if (!reason.empty())
        message.AddString("reason", reason);
    return message;
}

namespace {

void (*work_while_connecting)() = nullptr;

} // namespace

void set_work_while_connecting(void (*work)()) {
    // One slot only: a later call replaces the earlier function, and nullptr removes it.
    work_while_connecting = work;
}

void run_work_while_connecting() {
    if (work_while_connecting != nullptr)
        work_while_connecting();
}
