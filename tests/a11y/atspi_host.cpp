// SPDX-License-Identifier: MIT
// A stand-in for the program's side of the accessibility bridge: opens the
// D-Bus module, starts the bridge on the bus address it is given and
// publishes one fixed window laid out like the real one. Commands on stdin
// change it; every request from a screen reader is printed as
//   request <surface> <node> <click|set_text|select|focus> [text]
//
// Commands: caption TEXT | focus NODE-NAME | text NODE-NAME TEXT |
//           deactivate | activate | menu | close-menu | quit
//
// With --lazy it publishes nothing until the bridge says a client reads it
// ("started" first, "ready" once published), as the program does; a while
// later than asked, so that a client's first calls wait for it.
#include "platform/bus/bus_module.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Plays the program's part for one bridge: main keeps the window as a list of HostNode, changes
// that list on each stdin command, and has publish send the whole of it again rather than a
// difference. The bridge calls back through on_request, which only prints, so requests never alter
// the list. In lazy mode on_wanted wakes main through the shared Wanted before the first publish.
// The flushed lines "started", "ready" and "done" tell the driving process how far the host has
// got.
constexpr std::uint64_t main_surface = 4242;
constexpr std::uint64_t menu_surface = 4343;

// Owns its strings, because publish hands out bare pointers into them. Ids are unique within one
// surface only: 1 and 2 occur in both windows. A parent of 0 matches no node and marks the
// outermost ones; labelled_by holds another node's id, as "Red" (30) names the label "R:" (20), or
// 0 for none.
struct HostNode {
    std::uint32_t id, parent, role;
    std::uint64_t states;
    std::string name;
    // Tells a node with empty text from one without text: publish sends null when this is false,
    // whatever the string holds.
    bool has_text;
    std::string text;
    bool has_action;
    std::uint32_t labelled_by;
    std::int32_t x, y, width, height;
};

constexpr std::uint64_t shown = bus_state_enabled | bus_state_showing;
constexpr std::uint64_t field = shown | bus_state_focusable | bus_state_editable;
constexpr std::uint64_t box = shown | bus_state_focusable | bus_state_checkable;
constexpr std::uint64_t cell = shown | bus_state_selectable;
constexpr std::int32_t left = 100, top = 100; // the window on screen

// The caption must stay first, since the "caption" command writes to nodes[0]. The table's four
// cells must agree with the 4 that publish sends for a table; they sit 6 apart, at x 105, 111, 117
// and 123.
std::vector<HostNode> main_nodes() {
    const std::string caption = "RGB  [dez:'216,216,216']  [hex:'D8D8D8']";
    return {
        {1, 0, bus_role_label, shown, caption, true, caption, false, 0, left, top, 300, 22},
        {2, 0, bus_role_table, shown | bus_state_focusable, "Colors", false, "", false, 0, left + 5,
         top + 28, 192, 48},
        {10, 2, bus_role_table_cell, cell | bus_state_selected, "Grey", false, "", false, 0,
         left + 5, top + 28, 6, 6},
        {11, 2, bus_role_table_cell, cell, "Red1", false, "", false, 0, left + 11, top + 28, 6, 6},
        {12, 2, bus_role_table_cell, cell, "Green1", false, "", false, 0, left + 17, top + 28, 6,
         6},
        {13, 2, bus_role_table_cell, cell, "Blue1", false, "", false, 0, left + 23, top + 28, 6, 6},
        {20, 0, bus_role_label, shown, "R:", true, "R:", false, 0, left + 205, top + 30, 14, 16},
        {21, 0, bus_role_label, shown, "G:", true, "G:", false, 0, left + 205, top + 50, 14, 16},
        {22, 0, bus_role_label, shown, "B:", true, "B:", false, 0, left + 205, top + 70, 14, 16},
        {30, 0, bus_role_spin_button, field | bus_state_focused, "Red", true, "255", false, 20,
         left + 220, top + 30, 40, 16},
        {31, 0, bus_role_spin_button, field, "Green", true, "216", false, 21, left + 220, top + 50,
         40, 16},
        {32, 0, bus_role_spin_button, field, "Blue", true, "216", false, 22, left + 220, top + 70,
         40, 16},
        {40, 0, bus_role_check_box, box | bus_state_checked, "Name", false, "", true, 0, left + 5,
         top + 86, 80, 16},
        {41, 0, bus_role_check_box, box, "Hex", false, "", true, 0, left + 5, top + 102, 80, 16},
        {42, 0, bus_role_check_box, box, "Dez", false, "", true, 0, left + 5, top + 118, 80, 16},
        {50, 0, bus_role_push_button, shown | bus_state_focusable, "Save Color", false, "", true, 0,
         left + 200, top + 108, 90, 24},
    };
}

// Positions are absolute here, not offsets from left and top. The heights 20 + 4 + 20 add up to
// the 44 that main gives for the menu window.
std::vector<HostNode> menu_nodes() {
    return {
        {1, 0, bus_role_menu_item, shown | bus_state_focusable | bus_state_focused, "Copy", false,
         "", true, 0, 400, 300, 120, 20},
        {2, 0, bus_role_separator, shown, "", false, "", false, 0, 400, 320, 120, 4},
        {3, 0, bus_role_menu_item, shown | bus_state_focusable, "Paste", false, "", true, 0, 400,
         324, 120, 20},
    };
}

// The pointers handed over reach into nodes and into a local array that is gone on return, so they
// hold only for the length of the a11y_publish call.
void publish(const bus_module& module, bus_a11y_bridge* bridge, std::uint64_t surface,
             const char* title, std::uint32_t role, std::uint64_t states,
             const std::vector<HostNode>& nodes, std::int32_t x, std::int32_t y, std::int32_t w,
             std::int32_t h) {
    std::vector<bus_a11y_node> plain;
    for (const HostNode& node : nodes) {
        // The values are positional and must follow the field order of bus_a11y_node. A spin
        // button's number is derived from its text, so "text Red 12" changes both; text that
        // doesn't start with a number gives 0.
        plain.push_back({node.id, node.parent, node.role, node.states, node.name.c_str(), "",
                         node.has_text ? node.text.c_str() : nullptr,
                         node.has_action ? "click" : nullptr, node.has_action ? "" : nullptr,
                         node.labelled_by, node.x, node.y, node.width, node.height,
                         // The cells in one row.
                         node.role == bus_role_table ? 4u : 0u,
                         node.role == bus_role_spin_button ? std::atoi(node.text.c_str()) : 0});
    }
    const bus_a11y_window window{surface, title, role, states,       x,
                                 y,       w,     h,    plain.data(), plain.size()};
    module.a11y_publish(bridge, &window);
}

const char* request_name(std::uint32_t request) {
    switch (request) {
    case bus_request_click:
        return "click";
    case bus_request_set_text:
        return "set_text";
    case bus_request_select:
        return "select";
    case bus_request_focus:
        return "focus";
    default:
        return "unknown";
    }
}

// Answers 1 to each request, unknown kinds included. The flush matters when stdout is a pipe: the
// line would otherwise sit in the buffer while the reader waits for it.
int on_request(void*, std::uint64_t surface, std::uint32_t node, std::uint32_t request,
               const char* text) {
    std::printf("request %llu %u %s%s%s\n", static_cast<unsigned long long>(surface), node,
                request_name(request), text ? " " : "", text ? text : "");
    std::fflush(stdout);
    return 1;
}

// The flag keeps a call that arrives before main starts waiting; the condition variable alone
// would lose it.
struct Wanted {
    std::mutex mutex;
    std::condition_variable told;
    bool wanted = false;
};

void on_wanted(void* context, bus_a11y_bridge*) {
    auto& wanted = *static_cast<Wanted*>(context);
    const std::lock_guard lock(wanted.mutex);
    wanted.wanted = true;
    wanted.told.notify_all();
}

// Returns the first exact match in list order, so after "caption Red" the name "Red" finds the
// caption, not the spin button. The pointer holds as long as the vector isn't resized.
HostNode* named(std::vector<HostNode>& nodes, const std::string& name) {
    for (HostNode& node : nodes) {
        if (node.name == name) {
            return &node;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    const bool lazy = argc == 4 && std::strcmp(argv[3], "--lazy") == 0;
    if (argc != 3 && !lazy) {
        std::fprintf(stderr, "usage: %s MODULE.so BUS-ADDRESS [--lazy]\n", argv[0]);
        return 2;
    }
    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    // A failed step leaves null for the next, so one check below covers them all. The version is
    // compared before any function of the table is called.
    auto* entry = handle
                      ? reinterpret_cast<const bus_module* (*)()>(dlsym(handle, "bus_module_entry"))
                      : nullptr;
    const bus_module* module = entry ? entry() : nullptr;
    if (!module || module->abi_version != bus_module_abi_version) {
        std::fprintf(stderr, "cannot use the module: %s\n", handle ? "wrong entry" : dlerror());
        return 1;
    }
    // The bridge is given this object's address, so it has to outlive a11y_stop; it lasts until
    // main returns.
    Wanted wanted;
    const bus_a11y_host host{&wanted,
                             "Swatchwell",
                             "0.1",
                             on_request,
                             nullptr,
                             nullptr,
                             nullptr,
                             0,
                             lazy ? on_wanted : nullptr};
    bus_a11y_bridge* bridge = module->a11y_start(argv[2], &host);
    if (!bridge) {
        return 1;
    }
    if (lazy) {
        std::printf("started\n");
        std::fflush(stdout);
        std::unique_lock lock(wanted.mutex);
        wanted.told.wait(lock, [&] { return wanted.wanted; });
        // Released before the sleep, so that another on_wanted call isn't held up meanwhile.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    auto nodes = main_nodes();
    std::uint64_t frame_states = bus_state_active;
    // Captures by reference, so each call sends nodes and frame_states as they are at that moment.
    auto publish_main = [&] {
        publish(*module, bridge, main_surface, "Swatchwell", bus_role_frame, frame_states, nodes,
                left, top, 300, 180);
    };
    publish_main();
    if (lazy) {
        // Comes after publish_main, so the window is already handed over when the bridge is told
        // that everything is.
        module->a11y_published_all(bridge);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        // Only the first space splits: "focus Save Color" gives "focus" and "Save Color". Without
        // a space the whole line is the command and rest is empty.
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (command == "quit") {
            break;
        } else if (command == "caption") {
            nodes[0].name = nodes[0].text = rest;
        } else if (command == "focus") {
            // Focus is cleared everywhere first, so at most one node holds it; an unknown name
            // leaves none focused. The mask is widened to 64 bits before it is inverted, which
            // keeps the upper state bits.
            for (HostNode& node : nodes) {
                node.states &= ~std::uint64_t{bus_state_focused};
            }
            if (HostNode* node = named(nodes, rest)) {
                node->states |= bus_state_focused;
            }
        } else if (command == "text") {
            // "text Red 1 2" sets "Red" to "1 2", while "text Red" empties it. An unknown name
            // changes nothing but is still answered with "done".
            const auto split = rest.find(' ');
            if (HostNode* node = named(nodes, rest.substr(0, split))) {
                node->text = split == std::string::npos ? "" : rest.substr(split + 1);
            }
        } else if (command == "activate" || command == "deactivate") {
            frame_states = command == "activate" ? std::uint64_t{bus_state_active} : 0;
        } else if (command == "menu") {
            // The frame gives up its active state and is published before the menu appears, so the
            // two are not shown active together.
            frame_states = 0;
            publish_main();
            publish(*module, bridge, menu_surface, "", bus_role_popup_menu, bus_state_active,
                    menu_nodes(), 400, 300, 120, 44);
        } else if (command == "close-menu") {
            module->a11y_close(bridge, menu_surface);
            frame_states = bus_state_active;
        } else {
            std::fprintf(stderr, "unknown command: %s\n", line.c_str());
            // Skips the publish and the "done" line, so an unknown command shows on stderr only.
            continue;
        }
        publish_main();
        std::printf("done %s\n", command.c_str());
        std::fflush(stdout);
    }
    // The bridge's code lives in the module, so it must be stopped before dlclose unmaps it. End
    // of input leads here just as "quit" does.
    module->a11y_stop(bridge);
    dlclose(handle);
    return 0;
}
