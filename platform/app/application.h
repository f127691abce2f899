// SPDX-License-Identifier: MIT
#pragma once

// The application object: its loop runs on the thread that calls Run().

#include "platform/app/looper.h"
#include "platform/storage/entry.h"

#include <memory>
#include <string>
#include <vector>

class SingleLaunch;

struct app_info {
    entry_ref ref; // the running executable, links resolved
    std::string signature;
};

// Launch flags, as an application's identity gives them: single launch
// hands a second start's files to the running instance; multiple launch
// starts anew every time. Exclusive launch is taken as single launch.
inline constexpr uint32 B_SINGLE_LAUNCH = 0x0;
inline constexpr uint32 B_MULTIPLE_LAUNCH = 0x1;
inline constexpr uint32 B_EXCLUSIVE_LAUNCH = 0x2;
inline constexpr uint32 B_LAUNCH_MASK = 0x3;

class BApplication : public BLooper {
public:
    // Exits the process with status 1 when no display can be opened (the
    // display prints why). What the platform's console lines start with is
    // the program's name, which the program sets before this
    // (set_program_name).
    explicit BApplication(const char* signature, uint32 launch_flags = B_SINGLE_LAUNCH);
    ~BApplication() override;

    // Runs the loop on the calling thread until the application quits; then
    // ends every window still open and returns.
    thread_id Run() override;
    void Quit() override;
    bool QuitRequested() override;

    // Called on the application thread for each B_REFS_RECEIVED message.
    virtual void RefsReceived(BMessage* message);
    // Called on the application thread before the first message.
    virtual void ReadyToRun();

    status_t GetAppInfo(app_info* info) const;

    void DispatchMessage(BMessage* message, BHandler* target) override;

protected:
    void loop_started() override;
    void loop_ended() override;

private:
    std::string signature_;
    std::vector<std::string> arguments_; // files to open, as the process was started
    std::unique_ptr<SingleLaunch> single_launch_;
};

extern BApplication* be_app;
