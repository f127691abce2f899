// SPDX-License-Identifier: MIT
#include "platform/support/program_name.h"

#include "platform/support/set_once.h"

#include <cerrno>
#include <string>

namespace {

SetOnce<std::string>& name() {
    // Never destroyed: a thread still running at exit may print a line.
    static auto* held =
        new SetOnce<std::string>("the program's name", program_invocation_short_name);
    return *held;
}

} // namespace

void set_program_name(std::string_view text) {
    name().set(std::string(text));
}

const char* program_name() {
    return name().get().c_str();
}
