#pragma once

// A view with a label, a value and a message it sends to its window.

#include "platform/interface/view.h"

#include <memory>
#include <string>

inline constexpr int32 B_CONTROL_OFF = 0;
inline constexpr int32 B_CONTROL_ON = 1;

class BControl : public BView {
public:
    // Takes ownership of message (may be nullptr).
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
             uint32 resizingMode, uint32 flags);
    ~BControl() override;

    virtual void SetLabel(const char* label);
    const char* Label() const { return label_.c_str(); }
    // Never sends the message: only the user's actions do.
    virtual void SetValue(int32 value);
    int32 Value() const { return value_; }
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }

    // Posts a copy of message (or of Message()) to the window, with the
    // fields "when" (int64, microseconds) and "source" (pointer to this).
    virtual status_t Invoke(BMessage* message = nullptr);
    BMessage* Message() const { return message_.get(); }
    // Takes ownership.
    void SetMessage(BMessage* message);

    bool accepts_input() const override { return enabled_; }
    bool is_tab_stop() const override { return enabled_; }

private:
    std::string label_;
    int32 value_ = 0;
    bool enabled_ = true;
    std::unique_ptr<BMessage> message_;
};
