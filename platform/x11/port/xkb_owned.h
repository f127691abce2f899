// SPDX-License-Identifier: MIT
#pragma once

// xkbcommon's reference-counted objects held as unique_ptr, so that who lets
// go of a keymap or a state is in the types. An empty one calls nothing, so
// holding one costs no library mapping before the keyboard is set up.

#include <memory>
#include <xkbcommon/xkbcommon.h>

struct XkbUnref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

using XkbContext = std::unique_ptr<xkb_context, XkbUnref>;
using XkbKeymap = std::unique_ptr<xkb_keymap, XkbUnref>;
using XkbState = std::unique_ptr<xkb_state, XkbUnref>;

// A keyboard's keymap and its state (which keeps a reference of its own to
// the keymap).
struct XkbKeymapState {
    XkbKeymap keymap;
    XkbState state;
};
