// SPDX-License-Identifier: MIT
#pragma once

// A function of a library opened with dlopen, as a pointer of our own
// declaration's type; null when the library or the function is not there.

#include <cstring>
#include <dlfcn.h>

template <typename Function> Function* library_function(void* library, const char* name) {
    void* found = library != nullptr ? dlsym(library, name) : nullptr;
    Function* function = nullptr;
    static_assert(sizeof function == sizeof found);
    std::memcpy(&function, &found, sizeof function);
    return function;
}
