// SPDX-License-Identifier: MIT
#include "platform/app/handler.h"

#include "platform/app/looper.h"

BHandler::BHandler(const char* name) : name_(name != nullptr ? name : "") {}

BHandler::~BHandler() {
    // Messages still queued for this handler are dropped, not delivered.
    if (looper_ != nullptr && looper_ != this)
        looper_->forget_target(this);
}

void BHandler::MessageReceived(BMessage* message) {
    if (next_handler_ != nullptr)
        next_handler_->MessageReceived(message);
}
