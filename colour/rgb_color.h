// SPDX-License-Identifier: MIT
#pragma once

// The application's colour record is the platform's pixel colour: one type,
// so colours pass between the two without conversion.

#include "platform/support/rgb_color.h"
