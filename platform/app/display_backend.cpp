#include "platform/app/display_backend.h"

#include "platform/storage/entry.h"

DisplayBackend& display_backend() {
    // Made at first use and kept for the life of the process; windows still
    // hold surfaces on it until they have gone.
    static const std::unique_ptr<DisplayBackend> backend = make_display_backend();
    return *backend;
}

void DropCollector::begin() {
    drop_ = BMessage(B_SIMPLE_DATA);
    any_ = false;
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
