#include "platform/app/display_backend.h"

#include "platform/storage/entry.h"

#include <cstdlib>

DisplayBackend& display_backend() {
    // Made at first use and kept for the life of the process; windows still
    // hold surfaces on it until they have gone.
    static const std::unique_ptr<DisplayBackend> backend = make_display_backend();
    return *backend;
}

void DropCollector::begin() {
    drop_ = BMessage(B_SIMPLE_DATA);
    any_ = false;
    where_set_ = false;
}

void DropCollector::set_where(BPoint where) {
    if (where_set_)
        return;
    where_set_ = true;
    drop_.AddPoint("where", where);
}

void DropCollector::add_text(const std::string& bytes) {
    drop_.AddData("text/plain", B_MIME_TYPE, bytes.data(), static_cast<ssize_t>(bytes.size()));
    any_ = true;
}

void DropCollector::add_file(const std::string& path) {
    const entry_ref ref(path);
    drop_.AddRef("refs", &ref);
    any_ = true;
}

BMessage DropCollector::complete() {
    BMessage drop = any_ ? std::move(drop_) : BMessage();
    begin();
    return drop;
}

std::string DisplayBackend::session_name() const {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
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

BMessage colour_drop_message(rgb_color colour, BPoint where) {
    BMessage message(B_PASTE);
    const uint8 bytes[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    message.AddData("RGBColor", B_RGB_COLOR_TYPE, bytes, sizeof bytes);
    message.AddPoint("where", where);
    return message;
}
