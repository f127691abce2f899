#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A screen reader's bus started after the program: Swatchwell runs with no bus named
anywhere (no AT_SPI_BUS on the root window, no AT_SPI_BUS_ADDRESS), maps nothing of
D-Bus, and once the bus launcher puts its address on the root window it loads its
module and appears on that bus, where pyatspi finds its window.

    late_bus.py PATH-TO-SWATCHWELL [unittest options]
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_support as e2e  # noqa: E402
import window_tree as tree  # noqa: E402
from a11y_harness import A11ySession  # noqa: E402

DBUS_LIBRARIES = ("libdbus-1", "swatchwell-bus")


def dbus_mapped(pid):
    with open(f"/proc/{pid}/maps") as f:
        paths = {line.split()[-1] for line in f if "/" in line}
    return sorted(os.path.basename(p) for p in paths if any(n in p for n in DBUS_LIBRARIES))


class LateBus(unittest.TestCase):
    def test_the_program_joins_a_bus_started_after_it(self):
        with A11ySession(a11y_bus=False, window_manager="openbox") as s, \
                e2e.evidence(s, "late_bus"):
            self.assertNotIn("AT_SPI_BUS(", s.run(["xprop", "-root"]))
            app = tree.start_program(s)
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FF0000")
            self.assertEqual(dbus_mapped(app.proc.pid), [])

            address = s.start_a11y_bus()
            self.assertIn("AT_SPI_BUS(", s.run(["xprop", "-root"]))
            tree.load_pyatspi(address)
            frame = tree.find_application()[0]
            self.assertEqual((frame.getRoleName(), frame.name), ("frame", "Swatchwell"))
            caption = tree.find(frame, "label")
            self.assertEqual(caption.name, "RGB  [dez:'255,0,0']  [hex:'FF0000']")
            mapped = dbus_mapped(app.proc.pid)
            self.assertIn("swatchwell-bus.so", mapped)
            self.assertTrue(any(p.startswith("libdbus-1") for p in mapped), mapped)
            # And it is served: a request through the bus acts on the window.
            self.assertTrue(tree.find(frame, "table").querySelection().selectChild(32 * 4 + 1))
            app.wait_for_pixel(e2e.CAPTION, "#FF3000")
            time.sleep(0.2)
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
