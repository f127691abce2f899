// SPDX-License-Identifier: MIT
#pragma once

// A colour as a screen reader is given it.

#include "colour/rgb_color.h"

#include <string>

// Its X11 name where it has one, else "#RRGGBB": a colour cell's name.
std::string colour_name_or_hex(rgb_color colour);
// Its name and hex text ("Red1, #FF0000"), or the hex text alone.
std::string colour_said(rgb_color colour);
