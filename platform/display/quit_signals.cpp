// SPDX-License-Identifier: MIT
#include "platform/display/quit_signals.h"

#include <csignal>

namespace {

// All the signal handler can reach; lock-free, so safe to touch in it.
std::atomic<QuitSignals*> catcher{nullptr};
static_assert(std::atomic<QuitSignals*>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

void set_quit_signal_action(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

void QuitSignals::on_signal(int) {
    if (QuitSignals* quit = catcher.load()) {
        // Noted before the wake, so the turn of the loop it wakes sees it.
        quit->caught_.store(true);
        quit->wake_->wake();
    }
}

QuitSignals::~QuitSignals() {
    if (wake_) {
        set_quit_signal_action(SIG_DFL, 0);
        catcher.store(nullptr);
    }
}

void QuitSignals::catch_into(const WakeFd& wake) {
    if (wake_ || !wake.valid())
        return;
    wake_ = &wake;
    catcher.store(this);
    set_quit_signal_action(on_signal, SA_RESTART | SA_RESETHAND);
}
