// SPDX-License-Identifier: MIT
#include "platform/app/application.h"

#include "platform/app/display_backend.h"
#include "platform/app/message.h"
#include "platform/app/single_launch.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <unistd.h>

BApplication* be_app = nullptr;

BApplication::BApplication(const char* signature, uint32 launch_flags)
    : BLooper("application"), signature_(signature != nullptr ? signature : "") {
    be_app = this;
    arguments_ = process_arguments();
    // A second start on the same display hands its files to the running
    // instance and ends here, without having connected to the display.
    if ((launch_flags & B_LAUNCH_MASK) != B_MULTIPLE_LAUNCH) {
        single_launch_ =
            std::make_unique<SingleLaunch>(signature_, display_session_name(), arguments_, this);
        if (single_launch_->outcome() == SingleLaunch::Outcome::handed_over)
            std::exit(0);
    }
    // The display is opened now, so that a missing one stops the start
    // before any window exists; the backend has said why. The launch
    // socket goes with it: no later start should find it.
    if (display_backend().init_status() != B_OK) {
        single_launch_.reset();
        std::exit(1);
    }
}

BApplication::~BApplication() {
    single_launch_.reset();
    if (be_app == this)
        be_app = nullptr;
}

thread_id BApplication::Run() {
    // The windows are up: later starts are answered from here on.
    if (single_launch_)
        single_launch_->serve();
    // Files the application was started with arrive once its window is up.
    if (!arguments_.empty()) {
        BMessage refs = refs_received_message(arguments_);
        PostMessage(&refs);
    }
    run_loop();
    return Thread();
}

void BApplication::loop_started() {
    ReadyToRun();
}

void BApplication::loop_ended() {
    // The application outlives its loop (the process entry deletes it); the
    // windows still open end now, and their threads are joined.
    quit_other_loopers(this);
    join_ended_looper_threads();
}

void BApplication::Quit() {
    if (on_own_thread()) {
        BLooper::Quit();
        return;
    }
    PostMessage(LOOPER_QUIT);
}

bool BApplication::QuitRequested() {
    return true;
}

void BApplication::RefsReceived(BMessage*) {}

void BApplication::ReadyToRun() {}

void BApplication::DispatchMessage(BMessage* message, BHandler* target) {
    if (message->what == B_REFS_RECEIVED && (target == nullptr || target == this)) {
        RefsReceived(message);
        return;
    }
    if (message->what == APP_ACTIVATE_WINDOWS) {
        post_to_other_loopers(this, APP_ACTIVATE_WINDOWS);
        return;
    }
    // A colour picked by a later start (swatchwell --pick) reaches the
    // windows as their own pick's answer does.
    if (message->what == B_SCREEN_PICKED) {
        post_to_other_loopers(this, *message);
        return;
    }
    BLooper::DispatchMessage(message, target);
}

status_t BApplication::GetAppInfo(app_info* info) const {
    if (info == nullptr)
        return B_BAD_VALUE;
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath("/proc/self/exe", nullptr),
                                                         &std::free);
    if (!resolved)
        return status_from_errno(errno);
    info->ref = entry_ref(std::string(resolved.get()));
    info->signature = signature_;
    return B_OK;
}
