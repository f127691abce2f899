// SPDX-License-Identifier: MIT
#include "app/app_path.h"
#include "app/huemar_window.h"
#include "app/save_notice.h"
#include "app/window_commands.h"
#include "platform/app/app_defs.h"
#include "platform/app/message_runner.h"
#include "platform/interface/alert.h"
#include "platform/interface/announce.h"
#include "platform/interface/check_box.h"
#include "platform/storage/file_manager.h"
#include "store/colour_file.h"
#include "store/palette_file.h"
#include "store/recent_colours.h"
#include "store/save_directory.h"

#include <cstdio>
#include <cstdlib>

namespace {

// How long the notice of a save stays.
constexpr bigtime_t notice_time = 2'000'000;
constexpr const char* failed_save_title = "Color not saved";
// How long a thing said stays in the notification: less than the loupe's
// rest, so that each colour said starts showing anew.
constexpr bigtime_t spoken_time = 400'000;
constexpr bigtime_t spoken_gap = 60'000;

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Gathers what a save needs from the window; the colour file writer does
// the rest. The user sees the outcome: a short notice naming the file, or
// an alert with the reason the console prints. Called on the window thread
// only.
void HuemarWindow::SaveColor() {
    const bool name_checked = tBut->Value() == B_CONTROL_ON;
    const bool hex_checked = hBut->Value() == B_CONTROL_ON;
    const bool dez_checked = dBut->Value() == B_CONTROL_ON;
    const std::string directory = save_directory(path2app, installed_copy(path2app));
    std::string failure;
    if (save_colour_file(currentColor, name_checked, tBut->IsEnabled(), hex_checked, dez_checked,
                         directory, &failure) != B_OK) {
        show_save_failure(failure);
        return;
    }
    last_saved_ = colour_file_path(currentColor, name_checked, tBut->IsEnabled(), hex_checked,
                                   dez_checked, directory);
    show_save_notice(file_name_of(last_saved_));
    remember(currentColor);
}

void HuemarWindow::save_palette() {
    const std::string directory = save_directory(path2app, installed_copy(path2app));
    std::string path, failure;
    if (save_palette_file(recent().colours(), directory, &path, &failure) != B_OK) {
        show_save_failure(failure);
        return;
    }
    std::printf("swatchwell: saved the recent colours in '%s'\n", path.c_str());
    show_save_notice(file_name_of(path));
}

void HuemarWindow::show_save_notice(const std::string& file) {
    notice_->Show("Saved " + file);
    BMessage expired(MSG_NOTICE_EXPIRED);
    expired.AddInt64("serial", ++notice_serial_);
    BMessageRunner::StartSending(BMessenger(this), expired, notice_time, 1);
}

// Said through the bridge, and through the notice for screen readers that
// hear a notification starting to show but no announcement; over shortly,
// so that the next thing said starts showing again.
void HuemarWindow::say(const std::string& text) {
    announce(text);
    ++spoken_serial_;
    BMessage later(MSG_SAY);
    later.AddString("text", text);
    if (notice_->Saying()) {
        // Stopped first, and shown again a moment later, once a frame has
        // told the screen reader it stopped: it hears only a notification
        // that starts showing.
        notice_->Unsay();
        BMessageRunner::StartSending(BMessenger(this), later, spoken_gap, 1);
        return;
    }
    say_in_notice(&later);
}

void HuemarWindow::say_in_notice(const BMessage* message) {
    const char* text = nullptr;
    if (message->FindString("text", &text) != B_OK)
        return;
    notice_->Say(text);
    BMessage heard(MSG_SPOKEN_EXPIRED);
    heard.AddInt64("serial", spoken_serial_);
    BMessageRunner::StartSending(BMessenger(this), heard, spoken_time, 1);
}

void HuemarWindow::spoken_expired(const BMessage* message) {
    int64 serial = 0;
    if (message->FindInt64("serial", &serial) == B_OK && serial == spoken_serial_)
        notice_->Unsay();
}

// Only the timer of the notice showing clears it: a later save's notice
// gets its full time.
void HuemarWindow::notice_expired(const BMessage* message) {
    int64 serial = 0;
    if (message->FindInt64("serial", &serial) != B_OK || serial != notice_serial_)
        return;
    notice_->Clear();
}

// The alert is no dialog the window waits for: the window goes on taking
// clicks, drops, pastes and files while it is open. A failure while it is
// open is told in it: the same reason brings it forward and says it again,
// another replaces it.
void HuemarWindow::show_save_failure(const std::string& reason) {
    notice_->Clear();
    if (alert_.IsValid() && reason == alert_reason_ &&
        alert_.SendMessage(BMessage(APP_ACTIVATE_WINDOWS)) == B_OK) {
        announce(std::string(failed_save_title) + ": " + reason);
        return;
    }
    close_save_failure();
    auto* alert = new BAlert(failed_save_title, reason.c_str(), "OK");
    alert->Go(this);
    alert_ = BMessenger(alert);
    alert_reason_ = reason;
}

void HuemarWindow::close_save_failure() {
    if (alert_.IsValid())
        alert_.SendMessage(BMessage(B_QUIT_REQUESTED));
    alert_ = BMessenger();
}

// The newest saved file is selected when it is in that folder and still
// there; otherwise the folder itself is shown.
void HuemarWindow::show_saved_colours() {
    std::string folder = save_directory(path2app, installed_copy(path2app));
    char* resolved = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (resolved != nullptr) {
        folder = resolved;
        std::free(resolved);
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string selected;
    if (!last_saved_.empty()) {
        char* file = realpath(last_saved_.c_str(), nullptr);
        if (file != nullptr) {
            if (folder_of(file) == folder)
                selected = file;
            std::free(file);
        }
    }
    show_in_file_manager(folder, selected);
}
