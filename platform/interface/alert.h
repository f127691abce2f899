// SPDX-License-Identifier: MIT
#pragma once

// A small window that tells the user something went wrong: a title, a text
// wrapped to a readable width, and one button. Enter, Escape, the button and
// the window's close button all close it. Opened over a window it is that
// window's dialog, kept above it, and takes the keyboard; the window under
// it goes on taking input.

#include "platform/interface/window.h"

#include <string>

class BButton;

class BAlert : public BWindow {
public:
    BAlert(const char* title, const char* text, const char* button_label = "OK");

    // Shows the alert centred over owner as its dialog, or on its own when
    // owner is nullptr or not shown. Returns at once; the alert deletes
    // itself when it closes. Pre: owner, if any, is locked.
    void Go(BWindow* owner);

    const char* Text() const { return text_.c_str(); }

    void DispatchMessage(BMessage* message, BHandler* target) override;
    void MessageReceived(BMessage* message) override;

private:
    void close();

    std::string text_;
    BButton* button_ = nullptr; // a child view, owned by the window
    bool closing_ = false;
};
