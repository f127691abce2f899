// SPDX-License-Identifier: MIT
#include "app/huemar_application.h"

#include "app/app_path.h"
#include "app/huemar_window.h"
#include "platform/app/message.h"
#include "platform/interface/view.h"
#include "platform/storage/entry.h"
#include "platform/storage/path.h"
#include "resources/identity.h"
#include "store/settings.h"

#include <cstdio>
#include <string>

// Runs the settings' start-up before asking them for the window's frame, and later passes the
// first of any opened files to the window's top view as a simulated drop.
HuemarApplication::HuemarApplication()
    : BApplication(std::string{app_signature}.c_str(), app_launch_flags) {
    settings_start_up();
    GetPath2APP();
    main_window_ = new HuemarWindow(settings_window_frame());
    // The window's constructor already ends in Show(), so this runs only if it is still hidden.
    if (main_window_->IsHidden())
        main_window_->Show();
}

void HuemarApplication::RefsReceived(BMessage* message) {
    std::printf("### Huemar-App:\n");
    entry_ref ref;
    if (message->FindRef("refs", &ref) != B_OK)
        return;
    BEntry entry(&ref, false);
    BPath path;
    if (entry.GetPath(&path) != B_OK)
        return;
    std::printf("RR. . . %s\n", path.Path());

    BMessage drop(B_SIMPLE_DATA);
    drop.AddRef("refs", &ref);
    // The window may have closed already; then it must not be touched.
    if (!lock_looper(main_window_))
        return;
    // Called directly on the application's thread rather than posted, hence the window's lock
    // around it.
    main_window_->ChildAt(0)->MessageReceived(&drop);
    main_window_->Unlock();
}
