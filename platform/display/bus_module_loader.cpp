// SPDX-License-Identifier: MIT
#include "platform/display/bus_module_loader.h"

#include "platform/support/bus_module_paths.h"
#include "platform/support/library_function.h"
#include "platform/support/program_name.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace {

const bus_module* open_module() {
    std::string why = "no place to look for it";
    for (const std::string& path : bus_module_paths()) {
        // RTLD_LOCAL: its symbols stay its own.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : path + ": cannot be opened";
            continue;
        }
        auto* entry = library_function<const bus_module*()>(handle, "bus_module_entry");
        const bus_module* module = entry != nullptr ? entry() : nullptr;
        if (module != nullptr && module->abi_version == bus_module_abi_version) {
            // Only a module we use is pinned: its threads may outlive
            // whoever asked for it. One of another version is let go below.
            dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD | RTLD_NODELETE);
            return module;
        }
        why = path + ": not a module of this version";
        dlclose(handle);
    }
    std::printf("%s: cannot use the D-Bus module (%s)\n", program_name(), why.c_str());
    return nullptr;
}

} // namespace

// Threads that call at the same time wait in call_once until the one attempt is over. A failure is
// remembered as nullptr and not tried again.
const bus_module* bus_module_instance() {
    static std::once_flag opened;
    static const bus_module* module = nullptr;
    std::call_once(opened, [] { module = open_module(); });
    return module;
}
