// SPDX-License-Identifier: MIT
#pragma once

// The settings file: the window's left-top corner and the remembered
// background colour, 12 bytes little-endian in the user settings directory
// (docs/file-formats.md). Process-wide state, written at start-up and
// afterwards only under the window's lock.

#include "colour/rgb_color.h"
#include "platform/support/geometry.h"

#include <string>

extern std::string Getsetfile; // "Tincel_settings"
extern float WIN_X, WIN_Y, WIN_W, WIN_H;
extern rgb_color backcolor;

inline constexpr float default_left = 30.0f;
inline constexpr rgb_color default_backcolor{216, 216, 216, 0};
inline constexpr float default_top = 50.0f;
inline constexpr float settings_window_width = 280;
inline constexpr float settings_window_height = 138;

// Load: true when the file could be opened and held 12 bytes; then WIN_X,
// WIN_Y and backcolor take its values and WIN_W, WIN_H become the right
// and bottom edges. A shorter file counts as unreadable and changes
// nothing. Stored positions are taken exactly as they stand, fractions
// included, unless one cannot carry a window (NaN, infinity, or so large
// that a 280-unit frame no longer fits float's spacing there): that
// coordinate keeps its default. Only a regular file is read, so a FIFO at
// the path cannot block.
bool Getsettings(const char* name);
bool Getsettings(const std::string& name);

// Save WIN_X, WIN_Y and backcolor, replacing the file whole: a crash or a
// full disk leaves the previous file, never a torn one. An existing file
// keeps its mode (and owner where permitted). A symlinked settings file is
// written through only to a regular file; a link to anything else is left
// alone. Prints "can't set(fn)!\n" when the settings directory cannot be
// found or made, and "Settings not written to <path>: <cause>\n" when the
// file itself cannot be written.
void Setsettings(const char* name);
void Setsettings(const std::string& name);

// Load; when that fails, save the current state (the defaults), print
// "Settings geschrieben..\n" and load again.
void settings_start_up();

// Back to the defaults, as at process start (nothing loaded yet).
void settings_reset();

// The window's frame: the loaded edges after a successful load, otherwise
// 280 by 138 from WIN_X, WIN_Y. Right and bottom are inclusive.
BRect settings_window_frame();
