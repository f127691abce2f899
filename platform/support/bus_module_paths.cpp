// SPDX-License-Identifier: MIT
#include "platform/support/bus_module_paths.h"

#include "platform/support/set_once.h"

namespace {

SetOnce<std::vector<std::string>>& paths() {
    // Never destroyed: the thread that loads the module is not waited for
    // at exit.
    static auto* held = new SetOnce<std::vector<std::string>>("the D-Bus module's paths", {});
    return *held;
}

} // namespace

void set_bus_module_paths(std::vector<std::string> list) {
    paths().set(std::move(list));
}

const std::vector<std::string>& bus_module_paths() {
    return paths().get();
}
