#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Whether a start pays for a screen reader: without an accessibility bus the program maps
no D-Bus library nor its own D-Bus module; with one named on the root window (AT_SPI_BUS),
before the start or put there later, it loads the module once its window is up."""

import os
import time
import unittest

import e2e_support as e2e
from e2e_support import xh

DBUS_LIBRARIES = ("libdbus-1", "libsystemd", "swatchwell-bus")
# Nothing answers there: the module is loaded and fails to join, which is all a start
# without a running screen reader can show.
NO_BUS = "unix:path=/nonexistent/at-spi-bus"


def mapped(pid):
    with open(f"/proc/{pid}/maps") as f:
        return {line.split()[-1] for line in f if "/" in line}


def dbus_mapped(pid):
    return sorted(path for path in mapped(pid) if any(name in path for name in DBUS_LIBRARIES))


def set_root_bus(session, address):
    session.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address])


class ScreenReaderBus(unittest.TestCase):
    def start(self, s):
        # The module is looked for beside the program: the build's own.
        s.env.pop("AT_SPI_BUS_ADDRESS", None)
        app = e2e.App(s, e2e.EXE)
        app.window()
        # The first frame is out and the start settled.
        app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
        return app

    def test_a_start_without_a_bus_maps_no_dbus_library(self):
        with xh.Session() as s, e2e.evidence(s, "screen_reader_bus_none"):
            app = self.start(s)
            app.click(e2e.cell(3, 2))
            time.sleep(0.5)
            self.assertEqual(dbus_mapped(app.proc.pid), [])
            self.assertEqual(app.close(), 0)

    def test_a_bus_on_the_root_before_or_after_the_start_loads_the_module(self):
        for when in ("before", "after"):
            with self.subTest(when), xh.Session() as s, \
                    e2e.evidence(s, f"screen_reader_bus_{when}"):
                if when == "before":
                    set_root_bus(s, NO_BUS)
                app = self.start(s)
                if when == "after":
                    time.sleep(0.3)
                    self.assertEqual(dbus_mapped(app.proc.pid), [])
                    set_root_bus(s, NO_BUS)
                module = os.path.join(os.path.dirname(e2e.EXE), "swatchwell-bus.so")
                e2e.wait_until(lambda: module in mapped(app.proc.pid), what="module mapped")
                self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
