// SPDX-License-Identifier: MIT
#include "platform/support/program_name.h"

#include <cerrno>
#include <string>

namespace {

// Holds one process-wide name, built on first use; setting it again can invalidate pointers
// program_name returned earlier.
std::string& name() {
    static std::string held = program_invocation_short_name;
    return held;
}

} // namespace

void set_program_name(std::string_view text) {
    name() = text;
}

const char* program_name() {
    return name().c_str();
}
