// SPDX-License-Identifier: MIT
#pragma once

// Sends messages to a looper from any thread, also one that may outlive the
// looper: the messenger holds the looper's queue weakly, so a message for a
// looper that has gone is dropped instead of touching it.

#include "platform/support/support.h"

#include <memory>

class BLooper;
class BMessage;
class MessageQueue;

class BMessenger {
public:
    BMessenger() = default;
    explicit BMessenger(const BLooper* looper);

    // Whether the looper is still there to take messages.
    bool IsValid() const { return !queue_.expired(); }
    // The message is copied. B_NO_INIT once the looper has gone (or for a
    // messenger made without one).
    status_t SendMessage(const BMessage& message) const;

private:
    std::weak_ptr<MessageQueue> queue_;
};
