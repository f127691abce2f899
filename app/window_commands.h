// SPDX-License-Identifier: MIT
#pragma once

// Commands the window's keys and its context menu send to the window.

#include "platform/support/support.h"

constexpr uint32 CMD_COPY_HEX = four_cc("CPHX");
constexpr uint32 CMD_COPY_RGB = four_cc("CPRG");
// "text": what to put on the clipboard with the colour.
constexpr uint32 CMD_COPY_TEXT = four_cc("CPTX");
// "text": put on the clipboard as text alone, no colour with it.
constexpr uint32 CMD_COPY_LINE = four_cc("CPLN");
constexpr uint32 CMD_PASTE = four_cc("PAST");
// "colour" (int32 0xRRGGBB): a recent colour chosen.
constexpr uint32 CMD_TAKE_RECENT = four_cc("RCNT");
constexpr uint32 CMD_CLEAR_RECENT = four_cc("RCLR");
// The recent colours saved as "Recent Colors.gpl" in the save folder.
constexpr uint32 CMD_SAVE_PALETTE = four_cc("RPAL");
constexpr uint32 CMD_PICK_SCREEN = four_cc("PICK");
constexpr uint32 CMD_SHOW_SAVED = four_cc("SHSV");
// The save notice's time is up: "serial" (int64) names the notice it was for.
constexpr uint32 MSG_NOTICE_EXPIRED = four_cc("NTCX");
// What the window last told a screen reader has been heard: "serial" (int64).
constexpr uint32 MSG_SPOKEN_EXPIRED = four_cc("SPKX");
// Say "text" (string) once what was said before has stopped showing.
constexpr uint32 MSG_SAY = four_cc("SAYT");
