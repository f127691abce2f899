// SPDX-License-Identifier: MIT
#include "app/app_path.h"
#include "app/huemar_window.h"
#include "platform/interface/check_box.h"
#include "store/colour_file.h"
#include "store/save_directory.h"

// Gathers what a save needs from the window; the colour file writer does
// the rest. Called on the window thread only.
void HuemarWindow::SaveColor() {
    save_colour_file(currentColor, tBut->Value() == B_CONTROL_ON, tBut->IsEnabled(),
                     hBut->Value() == B_CONTROL_ON, dBut->Value() == B_CONTROL_ON,
                     save_directory(path2app, installed_copy(path2app)));
}
