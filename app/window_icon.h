#pragma once

// The application icon as the window shows it to the desktop.

#include "platform/app/display_backend.h"

// The 32 x 32 application icon over the screen palette, transparent where
// the icon marks it.
SurfaceIcon application_window_icon();
