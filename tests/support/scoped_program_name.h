// SPDX-License-Identifier: MIT
#pragma once

// The platform's program name set for the life of the object, then put
// back: what an application would set, for tests that run without one.

#include "platform/support/program_name.h"

#include <string>
#include <string_view>

class ScopedProgramName {
public:
    explicit ScopedProgramName(std::string_view name) : old_(program_name()) {
        set_program_name(name);
    }
    ~ScopedProgramName() { set_program_name(old_); }
    ScopedProgramName(const ScopedProgramName&) = delete;
    ScopedProgramName& operator=(const ScopedProgramName&) = delete;

private:
    std::string old_;
};
