// SPDX-License-Identifier: MIT
#pragma once

// Well-known per-user directories.

#include "platform/storage/path.h"
#include "platform/support/support.h"

enum directory_which { B_USER_SETTINGS_DIRECTORY = 3006 };

// B_USER_SETTINGS_DIRECTORY is $XDG_CONFIG_HOME when that is an absolute
// path, else $HOME/.config (the password database's home when HOME is unset,
// empty or relative). With create, missing directories on the way are made
// with mode 0700; without it the directory need not exist.
status_t find_directory(directory_which which, BPath* path, bool create = false);
