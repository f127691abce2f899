#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A stand-in file manager on the session bus: owns org.freedesktop.FileManager1 and
writes each call it gets as one line, "<method> <uri> <uri>...", to the file named by its
only argument. Prints "ready" once the name is owned."""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.FileManager1"


class FileManager(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, "/org/freedesktop/FileManager1")
        self.log = log

    def record(self, method, uris):
        with open(self.log, "a") as f:
            f.write(" ".join([method, *map(str, uris)]) + "\n")

    @dbus.service.method(NAME, in_signature="ass")
    def ShowItems(self, uris, startup_id):
        self.record("ShowItems", uris)

    @dbus.service.method(NAME, in_signature="ass")
    def ShowFolders(self, uris, startup_id):
        self.record("ShowFolders", uris)

    @dbus.service.method(NAME, in_signature="ass")
    def ShowItemProperties(self, uris, startup_id):
        self.record("ShowItemProperties", uris)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus)  # noqa: F841  (held while running)
    FileManager(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
