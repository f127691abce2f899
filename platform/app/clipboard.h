#pragma once

// A clipboard shared with every other program on the display. Lock() reads
// what it holds into Data(); Commit() hands Data() back to the display, which
// then serves it to whoever pastes. Data() holds text under "text/plain"
// (B_MIME_TYPE, no terminator) and a colour under "RGBColor"
// (B_RGB_COLOR_TYPE, the four bytes of an rgb_color).
//
// Lock() waits for the program holding the clipboard to answer, a second or
// two at most: call it in answer to the user, not in a loop. Never call it on
// the display thread.

#include "platform/app/display_backend.h"
#include "platform/app/message.h"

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

    // Pre: locked. Clear() empties Data(); Commit() publishes it.
    status_t Clear();
    status_t Commit();
    // Pre: locked; nullptr otherwise.
    BMessage* Data();

private:
    std::string name_;
    ClipboardName which_;
    std::recursive_mutex lock_;
    std::atomic<int> depth_{0}; // nested locks of the holding thread
    BMessage data_;
};

// Both directions between a clipboard's content and its message.
BMessage clipboard_message(const ClipboardContent& content);
ClipboardContent clipboard_content(const BMessage& message);
