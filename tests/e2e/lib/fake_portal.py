#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A scripted desktop portal on the session bus: owns org.freedesktop.portal.Desktop and
answers the Screenshot interface's version and PickColor the way its first argument
says, right or wrong, and writes each PickColor it gets as a line to the file its second
names. Prints "ready" once the name is owned."""

import math
import os
import sys

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
REQUEST = "org.freedesktop.portal.Request"
COLOUR = dbus.Struct((dbus.Double(0.25), dbus.Double(0.5), dbus.Double(0.75)))


def response(bus, path, destination, signature, *args):
    message = dbus.lowlevel.SignalMessage(path, REQUEST, "Response")
    message.set_destination(destination)
    message.append(*args, signature=signature)
    bus.send_message(message)


class Portal(dbus.service.Object):
    def __init__(self, bus, mode):
        super().__init__(bus, PATH)
        self.bus, self.mode = bus, mode

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if self.mode == "version-text":
            return dbus.String("2", variant_level=1)
        return dbus.UInt32(1 if self.mode == "version-1" else 2, variant_level=1)

    # No out_signature: each reply's type is the one it is given.
    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def PickColor(self, parent, options, sender, reply, error):
        token = str(options.get("handle_token", "t"))
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (
            sender[1:].replace(".", "_"), token)
        with open(sys.argv[2], "a") as f:
            f.write(f"PickColor {parent} {token}\n")
        if self.mode == "handle-number":
            return reply(dbus.Int32(7))
        if self.mode == "other-handle":
            path = "/org/freedesktop/portal/desktop/request/elsewhere/1"
        reply(dbus.ObjectPath(path))
        GLib.timeout_add(50, self.answer, path, sender)

    def answer(self, path, sender):
        mode = self.mode
        if mode == "vanish":
            os._exit(0)
        if mode == "spoofed-first":
            # Another client of the bus answers first, with a colour of its choosing.
            other = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
            response(other, path, sender, "ua{sv}", 0, {"color": dbus.Struct(
                (dbus.Double(1.0), dbus.Double(1.0), dbus.Double(1.0)))})
            other.flush()
        if mode == "cancel":
            response(self.bus, path, sender, "ua{sv}", 1, {})
        elif mode == "refused":
            response(self.bus, path, sender, "ua{sv}", 2, {})
        elif mode == "code-text":
            response(self.bus, path, sender, "sa{sv}", "0", {"color": COLOUR})
        elif mode == "code-only":
            response(self.bus, path, sender, "u", 0)
        elif mode == "colour-ints":
            response(self.bus, path, sender, "ua{sv}", 0, {"color": dbus.Struct(
                (dbus.Int32(1), dbus.Int32(2), dbus.Int32(3)))})
        elif mode == "colour-short":
            response(self.bus, path, sender, "ua{sv}", 0, {"color": dbus.Struct(
                (dbus.Double(0.1), dbus.Double(0.2)))})
        elif mode == "colour-long":
            response(self.bus, path, sender, "ua{sv}", 0, {"color": dbus.Struct(
                (dbus.Double(0.1), dbus.Double(0.2), dbus.Double(0.3), dbus.Double(0.4)))})
        elif mode == "colour-nan":
            response(self.bus, path, sender, "ua{sv}", 0, {"color": dbus.Struct(
                (dbus.Double(math.nan), dbus.Double(0.5), dbus.Double(0.5)))})
        elif mode == "results-not-a-dict":
            response(self.bus, path, sender, "uas", 0, ["color"])
        elif mode == "twice":
            # The colour, then a cancel on the same request: the first one counts.
            response(self.bus, path, sender, "ua{sv}", 0, {"color": COLOUR})
            response(self.bus, path, sender, "ua{sv}", 1, {})
        else:  # "picks", "other-handle", "spoofed-first", "version-…"
            response(self.bus, path, sender, "ua{sv}", 0,
                     {"other": dbus.String("x", variant_level=1), "color": COLOUR})
        return False


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus)  # noqa: F841  (held while running)
    Portal(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
