#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The accessibility bus killed and started again: Swatchwell, which was on it, joins the
new one by itself, and a client that starts afterwards finds the window there with all it
shows and can drive it. Once with the bus launcher, whose address goes on the root window
(AT_SPI_BUS) again, after which Orca started on the new bus hears the window; and once
with a bus at a fixed address named in AT_SPI_BUS_ADDRESS.

    bus_restart.py PATH-TO-SWATCHWELL [unittest options]

Each client runs in a process of its own: libatspi keeps the first bus it joined for the
life of its process.
"""

import json
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_support as e2e  # noqa: E402
import window_tree as tree  # noqa: E402
from a11y_harness import A11ySession  # noqa: E402
from orca_harness import Orca, keep_logs  # noqa: E402

BUS_CONFIG = "/usr/share/defaults/at-spi2/accessibility.conf"
CLOSED = "accessibility: the bus closed the connection"


def probe():
    """The client's side: what it finds of the program, as one JSON line; selects the
    cell named on the command line."""
    tree.load_pyatspi(os.environ["AT_SPI_BUS_ADDRESS"])
    frame = tree.find_application()[0]
    cells = tree.find(frame, "table")
    print(json.dumps({
        "frame": [frame.getRoleName(), frame.name],
        "caption": tree.find(frame, "label").name,
        "cells": cells.childCount,
        "selected": cells.querySelection().selectChild(int(sys.argv[2])),
    }))


class BusRestart(unittest.TestCase):
    def find_from_a_new_client(self, session, address, cell):
        done = subprocess.run(
            ["/usr/bin/python3", os.path.abspath(__file__), "--probe", str(cell)],
            env=dict(session.env, AT_SPI_BUS_ADDRESS=address), capture_output=True, text=True,
            timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr[-3000:])
        return json.loads(done.stdout.strip().splitlines()[-1])

    def check_served(self, session, app, address, cell, colour, caption):
        found = self.find_from_a_new_client(session, address, cell)
        self.assertEqual(found["frame"], ["frame", "Swatchwell"])
        self.assertEqual(found["caption"], caption)
        self.assertEqual(found["cells"], 32 * 8)
        self.assertTrue(found["selected"])
        app.wait_for_pixel(e2e.CAPTION, colour)

    def test_the_launchers_bus_started_again(self):
        orca = None
        try:
            with A11ySession(a11y_bus=False, window_manager="openbox") as s, \
                    e2e.evidence(s, "bus_restart_launcher"):
                first = s.start_a11y_bus()
                app = tree.start_program(s)
                self.check_served(s, app, first, 32 * 4, "#FF0000",
                                  "RGB  [dez:'216,216,216']  [hex:'D8D8D8']")

                # The launcher ends with its bus and takes its address off the root window.
                os.kill(s.a11y_bus_pid(), signal.SIGKILL)
                s.launcher.wait()
                app.wait_for_output(CLOSED)
                second = s.start_a11y_bus()
                self.assertNotEqual(second, first)
                self.check_served(s, app, second, 32 * 4 + 1, "#FF3000",
                                  "RGB  [dez:'255,0,0']  [hex:'FF0000']")
                self.assertEqual(app.output().count(CLOSED), 1)

                # A screen reader started on the new bus hears the window.
                orca = Orca(s)
                try:
                    mark = orca.mark()
                    s.key("Right", wid=app.wid)
                    orca.wait_for(r"^#FF6000\b", since=mark)
                except BaseException:
                    keep_logs(s)
                    raise
        finally:
            if orca is not None:
                orca.close()  # its terminal, once the session has ended Orca

    def test_a_fixed_bus_started_again(self):
        if not os.path.exists(BUS_CONFIG):
            raise unittest.SkipTest(f"no accessibility bus configuration ({BUS_CONFIG})")
        with A11ySession(a11y_bus=False, window_manager="openbox") as s, \
                e2e.evidence(s, "bus_restart_fixed"):
            socket = os.path.join(s.dir, "a11y-bus")
            address = f"unix:path={socket}"

            def start_bus():
                if os.path.exists(socket):
                    os.unlink(socket)
                bus = s.start(["dbus-daemon", "--nofork", f"--config-file={BUS_CONFIG}",
                               f"--address={address}"], stdout="a11y-bus.log",
                              stderr=subprocess.STDOUT)
                e2e.wait_until(lambda: os.path.exists(socket), 10, "the bus's socket")
                return bus

            # The registry the bus starts finds the bus by the same name.
            s.env["AT_SPI_BUS_ADDRESS"] = address
            bus = start_bus()
            app = tree.start_program(s)
            self.check_served(s, app, address, 32 * 4, "#FF0000",
                              "RGB  [dez:'216,216,216']  [hex:'D8D8D8']")

            # The registry the bus started ends with it.
            bus.popen.kill()
            bus.wait()
            app.wait_for_output(CLOSED)
            # Away for longer than the first waits between tries.
            time.sleep(2)
            start_bus()
            self.check_served(s, app, address, 32 * 4 + 1, "#FF3000",
                              "RGB  [dez:'255,0,0']  [hex:'FF0000']")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--probe":
        probe()
    else:
        e2e.main()
