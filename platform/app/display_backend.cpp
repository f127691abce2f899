#include "platform/app/display_backend.h"

DisplayBackend& display_backend() {
    // Made at first use and kept for the life of the process; windows still
    // hold surfaces on it until they have gone.
    static const std::unique_ptr<DisplayBackend> backend = make_display_backend();
    return *backend;
}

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
