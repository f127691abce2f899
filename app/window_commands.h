#pragma once

#include "platform/support/support.h"

constexpr uint32 CMD_COPY_HEX = 'CPHX';
constexpr uint32 CMD_COPY_RGB = 'CPRG';
constexpr uint32 CMD_PASTE = 'PAST';
constexpr uint32 CMD_PICK_SCREEN = 'PICK';
