// SPDX-License-Identifier: MIT
#include "platform/app/messenger.h"

#include "platform/app/looper.h"
#include "platform/app/message.h"
#include "platform/app/message_queue.h"

// Sends by locking the weak queue reference for one push; a null looper leaves it empty, and
// SendMessage then answers B_NO_INIT.
BMessenger::BMessenger(const BLooper* looper) {
    if (looper != nullptr)
        queue_ = looper->queue();
}

status_t BMessenger::SendMessage(const BMessage& message) const {
    const std::shared_ptr<MessageQueue> queue = queue_.lock();
    if (!queue)
        return B_NO_INIT;
    queue->push(message, nullptr);
    return B_OK;
}
