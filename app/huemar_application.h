// SPDX-License-Identifier: MIT
#pragma once

#include "platform/app/application.h"

class HuemarWindow;

// The application object: start-up order, and files opened with the
// application handed to the window as if dropped on it.
class HuemarApplication : public BApplication {
public:
    HuemarApplication();

    // Called on the application thread when the user opens files with us.
    void RefsReceived(BMessage* message) override;

    HuemarWindow* MainWindow() const { return main_window_; }

private:
    HuemarWindow* main_window_ = nullptr; // owned by the window mechanism once shown
};
