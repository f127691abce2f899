// SPDX-License-Identifier: MIT
#pragma once

// A clipboard shared with every other program on the display. Lock() reads
// what it holds into Data(); Commit() hands Data() back to the display, which
// then serves it to whoever pastes. Data() holds text under "text/plain"
// (B_MIME_TYPE, no terminator) and a colour under "RGBColor"
// (B_RGB_COLOR_TYPE, the four bytes of an rgb_color).
//
// The first Data() of a lock waits for the program holding the clipboard to
// answer, a second or two at most: call it in answer to the user, not in a
// loop, and never on the display thread. A lock that starts with Clear() (a
// copy) asks nobody. PasteInto() reads without waiting at all.

#include "platform/app/display_backend.h"
#include "platform/app/message.h"
#include "platform/app/messenger.h"

#include <atomic>
#include <mutex>
#include <string>

class BClipboard {
public:
    // "system" is the clipboard of cut, copy and paste; "primary" the text
    // last selected anywhere. Any other name is the system clipboard.
    explicit BClipboard(const char* name);
    BClipboard(const BClipboard&) = delete;
    BClipboard& operator=(const BClipboard&) = delete;

    const char* Name() const { return name_.c_str(); }

    bool Lock();
    void Unlock();
    // Whether some thread holds the lock; Data() is the holder's.
    bool IsLocked() const { return depth_ > 0; }

    // Pre: locked. Clear() empties Data(); Commit() publishes it and returns
    // once others can paste it (B_ERROR when the display kept it from us).
    status_t Clear();
    status_t Commit();
    // Pre: locked; nullptr otherwise.
    BMessage* Data();

    // Reads the clipboard without waiting for its holder. What it holds
    // reaches target later as a B_PASTE message with the fields a drop of it
    // would carry: text and files as DropParts builds them, a colour as
    // "RGBColor". Nothing is sent when it holds nothing usable or its holder
    // did not answer in time; the console then says so. Needs no lock.
    void PasteInto(BMessenger target) const;

private:
    std::string name_;
    ClipboardName which_;
    std::recursive_mutex lock_;
    std::atomic<int> depth_{0}; // nested locks of the holding thread
    bool read_ = false;         // Data() holds what the display gave, or was cleared
    BMessage data_;
};

// Both directions between a clipboard's content and its message.
BMessage clipboard_message(const ClipboardContent& content);
ClipboardContent clipboard_content(const BMessage& message);
// The B_PASTE message a paste of the content delivers (what 0 for empty
// content): a colour wins over text and files, as a drop ranks them; text
// and files carry the fields of a drop of them.
BMessage paste_message(const ClipboardContent& content);
