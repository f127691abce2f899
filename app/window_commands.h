// SPDX-License-Identifier: MIT
#pragma once
// Four-character codes written as the platform writes them ('CPHX'), which
// the compiler would warn about as multi-character constants.
#pragma GCC system_header

// Commands the window's keys and its context menu send to the window.

#include "platform/support/support.h"

constexpr uint32 CMD_COPY_HEX = 'CPHX';
constexpr uint32 CMD_COPY_RGB = 'CPRG';
// "text": what to put on the clipboard with the colour.
constexpr uint32 CMD_COPY_TEXT = 'CPTX';
// "text": put on the clipboard as text alone, no colour with it.
constexpr uint32 CMD_COPY_LINE = 'CPLN';
constexpr uint32 CMD_PASTE = 'PAST';
// "colour" (int32 0xRRGGBB): a recent colour chosen.
constexpr uint32 CMD_TAKE_RECENT = 'RCNT';
constexpr uint32 CMD_CLEAR_RECENT = 'RCLR';
// The recent colours saved as "Recent Colors.gpl" in the save folder.
constexpr uint32 CMD_SAVE_PALETTE = 'RPAL';
constexpr uint32 CMD_PICK_SCREEN = 'PICK';
constexpr uint32 CMD_SHOW_SAVED = 'SHSV';
// The save notice's time is up: "serial" (int64) names the notice it was for.
constexpr uint32 MSG_NOTICE_EXPIRED = 'NTCX';
// What the window last told a screen reader has been heard: "serial" (int64).
constexpr uint32 MSG_SPOKEN_EXPIRED = 'SPKX';
// Say "text" (string) once what was said before has stopped showing.
constexpr uint32 MSG_SAY = 'SAYT';
