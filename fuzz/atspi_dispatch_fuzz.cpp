// SPDX-License-Identifier: MIT
// A screen reader's method calls against a published window, over arbitrary
// bytes: every call that reaches the bridge is answered with one reply or
// one error, of a shape libdbus can send, and asks the program for nothing
// beyond what the user could do.
//
// Input: byte 0 picks where the window is (its own spot, or at either end of
// the coordinates) and whether the program is full; the rest is one message
// in D-Bus's wire format.

#include "platform/bus/atspi/atspi_dispatch.h"
#include "tests/support/atspi_test_window.h"

#include <cstdint>
#include <cstring>
#include <dbus/dbus.h>
#include <limits>

namespace {

void must(bool ok) {
    if (!ok)
        __builtin_trap();
}

struct Program {
    bool full = false;
};

int take(void* context, std::uint64_t surface, std::uint32_t node, std::uint32_t request,
         const char* text) {
    must(surface == 9 && node != 0 && request <= bus_request_focus);
    if (request == bus_request_set_text) {
        // Only a channel's value, as it could be typed.
        must(text != nullptr && std::strlen(text) <= 3 && std::strlen(text) >= 1);
    }
    return static_cast<Program*>(context)->full ? 0 : 1;
}

atspi::Window placed(std::uint8_t where) {
    atspi::Window window = atspi::test::sample_window();
    constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max() - 100;
    constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min() + 100;
    const std::int32_t shift = where == 1 ? high - 400 : where == 2 ? low : 0;
    window.extents.x += shift;
    window.extents.y += shift;
    for (atspi::Node& node : window.nodes) {
        node.extents.x += shift;
        node.extents.y += shift;
    }
    return window;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size - 1 > 1 << 16)
        return 0;
    DBusMessage* call = dbus_message_demarshal(reinterpret_cast<const char*>(data + 1),
                                               static_cast<int>(size - 1), nullptr);
    if (call == nullptr)
        return 0;
    if (dbus_message_get_type(call) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
        atspi::ObjectTree tree("App");
        tree.put(placed(static_cast<std::uint8_t>(data[0] % 3)));
        Program program{(data[0] & 0x80) != 0};
        const bus_a11y_host host{&program, "App",   "1.0", take,   nullptr,
                                 nullptr,  nullptr, 0,     nullptr};
        std::int32_t application_id = 0;
        const atspi::Served served{tree, ":1.7",         ":1.0", "/org/a11y/atspi/accessible/root",
                                   host, application_id, "1.0"};
        DBusMessage* reply = atspi::answer_call(served, call);
        must(reply != nullptr);
        const int type = dbus_message_get_type(reply);
        must(type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR);
        // What would be sent back: it must marshal.
        dbus_message_set_serial(reply, 2);
        char* wire = nullptr;
        int length = 0;
        must(dbus_message_marshal(reply, &wire, &length) && length > 0);
        dbus_free(wire);
        dbus_message_unref(reply);
    }
    dbus_message_unref(call);
    return 0;
}
