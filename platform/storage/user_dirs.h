// SPDX-License-Identifier: MIT
#pragma once

// Helpers for the per-user directories.

#include "platform/support/support.h"

#include <string>
#include <sys/types.h>

// $HOME when it is absolute, else the password database's home; empty when
// neither is known.
std::string home_directory();

// Makes path and every missing directory above it with `mode`.
[[nodiscard]] status_t make_directories(const std::string& path, mode_t mode);
