// SPDX-License-Identifier: MIT
// libxcb-cursor is not linked: it is opened at the first screen pick, which
// most runs never make, so a start maps it (and the libraries it pulls in)
// not at all. The three functions the pick calls are defined here with the
// library's own declarations and forward to it; without the library no
// context is made, and the pick falls back to the core cursor font.

#include "platform/support/library_function.h"

#include <dlfcn.h>
#include <xcb/xcb_cursor.h>

namespace {

template <typename Function> Function* find(const char* name) {
    // Opened once, kept for the life of the process.
    static void* const library = dlopen("libxcb-cursor.so.0", RTLD_NOW | RTLD_LOCAL);
    return library_function<Function>(library, name);
}

} // namespace

int xcb_cursor_context_new(xcb_connection_t* conn, xcb_screen_t* screen,
                           xcb_cursor_context_t** ctx) {
    static auto* const real = find<decltype(xcb_cursor_context_new)>("xcb_cursor_context_new");
    return real != nullptr ? real(conn, screen, ctx) : -1;
}

xcb_cursor_t xcb_cursor_load_cursor(xcb_cursor_context_t* ctx, const char* name) {
    static auto* const real = find<decltype(xcb_cursor_load_cursor)>("xcb_cursor_load_cursor");
    return real != nullptr ? real(ctx, name) : xcb_cursor_t{XCB_NONE};
}

void xcb_cursor_context_free(xcb_cursor_context_t* ctx) {
    static auto* const real = find<decltype(xcb_cursor_context_free)>("xcb_cursor_context_free");
    if (real != nullptr)
        real(ctx);
}
