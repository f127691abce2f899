// SPDX-License-Identifier: MIT
#include "platform/app/clipboard.h"

#include "platform/app/app_defs.h"
#include "platform/app/drop_parts.h"
#include "platform/support/program_name.h"

#include <cstdio>
#include <future>

// Carries content between the display's clipboard and a BMessage that callers edit in place. The
// outermost Lock() marks the cached message stale, the first Data() fills it from the display,
// Commit() converts it back and publishes it, and the last Unlock() empties it. Data() and
// Commit() block on a promise that the backend's callback fulfils, while PasteInto() uses neither
// lock nor cache.
BClipboard::BClipboard(const char* name)
    : name_(name != nullptr ? name : "system"),
      which_(name_ == "primary" ? ClipboardName::primary : ClipboardName::clipboard) {}

bool BClipboard::Lock() {
    lock_.lock();
    // Nested: what the outer lock read or cleared stands.
    if (depth_++ == 0)
        read_ = false;
    return true;
}

void BClipboard::Unlock() {
    if (depth_ == 0)
        return;
    // After two Lock() calls the first Unlock() leaves depth 1 and keeps data_; the second reaches
    // 0 and empties it, while the mutex is still held.
    if (--depth_ == 0) {
        data_ = BMessage();
        read_ = false;
    }
    lock_.unlock();
}

status_t BClipboard::Clear() {
    if (depth_ == 0)
        return B_NOT_ALLOWED;
    data_ = BMessage();
    read_ = true; // a copy: what others held no longer matters
    return B_OK;
}

status_t BClipboard::Commit() {
    if (depth_ == 0)
        return B_NOT_ALLOWED;
    // Wait until the display holds it: a paste elsewhere right after this
    // returns must find it, and a clipboard we did not get is an error.
    auto held = std::make_shared<std::promise<bool>>();
    std::future<bool> taken = held->get_future();
    // The promise is shared because std::function needs a copyable callable and a promise can only
    // be moved. The callback comes on the display thread, so waiting here on that thread would
    // never end.
    display_backend().write_clipboard(which_, clipboard_content(data_),
                                      [held](bool owned) { held->set_value(owned); });
    return taken.get() ? B_OK : B_ERROR;
}

BMessage* BClipboard::Data() {
    if (depth_ == 0)
        return nullptr;
    if (!read_) {
        // Even an empty answer counts as read, so later calls in this lock return the same message
        // with the caller's edits.
        read_ = true;
        auto read = std::make_shared<std::promise<ClipboardContent>>();
        std::future<ClipboardContent> content = read->get_future();
        display_backend().read_clipboard(
            which_, [read](ClipboardContent received) { read->set_value(std::move(received)); });
        data_ = clipboard_message(content.get());
    }
    return &data_;
}

void BClipboard::PasteInto(BMessenger target) const {
    // Captures a copy of target and not this, so the answer may arrive after the BClipboard is
    // gone.
    display_backend().read_clipboard(which_, [target](ClipboardContent content) {
        const BMessage paste = paste_message(content);
        if (paste.what == 0) {
            if (!content.failure_reported)
                std::printf("%s: nothing to paste: the clipboard holds no text or colour\n",
                            program_name());
            return;
        }
        target.SendMessage(paste);
    });
}

BMessage paste_message(const ClipboardContent& content) {
    if (content.colour) {
        BMessage paste(B_PASTE);
        const rgb_color c = *content.colour;
        const uint8 bytes[4] = {c.red, c.green, c.blue, c.alpha};
        paste.AddData("RGBColor", B_RGB_COLOR_TYPE, bytes, sizeof bytes);
        return paste;
    }
    if (content.text.empty() && content.files.empty())
        return BMessage();
    DropParts parts;
    if (!content.text.empty())
        parts.add_text(content.text);
    for (const std::string& file : content.files)
        parts.add_file(file);
    BMessage paste = parts.message();
    // A what of 0 has to stay 0: PasteInto() takes it as nothing to paste.
    if (paste.what != 0)
        paste.what = B_PASTE;
    return paste;
}

// Listed files are not carried over, so Data() shows only text and colour; paste_message() does
// deliver files.
BMessage clipboard_message(const ClipboardContent& content) {
    BMessage message;
    if (!content.text.empty())
        message.AddData("text/plain", B_MIME_TYPE, content.text.data(),
                        static_cast<ssize_t>(content.text.size()));
    if (content.colour) {
        const rgb_color c = *content.colour;
        const uint8 bytes[4] = {c.red, c.green, c.blue, c.alpha};
        message.AddData("RGBColor", B_RGB_COLOR_TYPE, bytes, sizeof bytes);
    }
    return message;
}

ClipboardContent clipboard_content(const BMessage& message) {
    ClipboardContent content;
    const void* data = nullptr;
    ssize_t size = 0;
    if (message.FindData("text/plain", B_MIME_TYPE, &data, &size) == B_OK && size > 0)
        content.text.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    // Bytes past the fourth are ignored; a shorter field leaves the colour unset.
    if (message.FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) == B_OK && size >= 4) {
        const auto* bytes = static_cast<const uint8*>(data);
        content.colour = rgb_color{bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    return content;
}
