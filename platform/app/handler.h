// SPDX-License-Identifier: MIT
#pragma once

// Something that receives messages: views, windows and the application.

#include <string>

class BLooper;
class BMessage;

class BHandler {
public:
    explicit BHandler(const char* name = nullptr);
    virtual ~BHandler();
    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // Default: pass the message to NextHandler(), if there is one.
    virtual void MessageReceived(BMessage* message);

    BHandler* NextHandler() const { return next_handler_; }
    void SetNextHandler(BHandler* handler) { next_handler_ = handler; }
    BLooper* Looper() const { return looper_; }
    const char* Name() const { return name_.c_str(); }

protected:
    // The looper whose thread dispatches this handler's messages.
    void set_looper(BLooper* looper) { looper_ = looper; }

private:
    std::string name_;
    BHandler* next_handler_ = nullptr;
    BLooper* looper_ = nullptr;
};
