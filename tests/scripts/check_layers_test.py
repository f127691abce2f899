#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""scripts/check_layers.py over the fixture tree (tests/layers/fixture): exactly
the includes that reach up a layer, in either quotes, and the platform string
that names the application; the rooms of a backend and the module's sides."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check_layers.py")
FIXTURE = os.path.join(HERE, "..", "layers", "fixture")


class CheckLayers(unittest.TestCase):
    def test_the_fixture_problems_and_no_others(self):
        done = subprocess.run([sys.executable, SCRIPT, FIXTURE], capture_output=True, text=True)
        self.assertEqual(done.returncode, 1, done.stdout)
        problems = [line for line in done.stdout.splitlines() if ": " in line and
                    not line.startswith(("8 problem", "every"))]
        self.assertEqual(problems, [
            "colour/reaches_app.h:5: includes platform/app/message.h (platform/app), above colour",
            "platform/bus/atspi/reaches_portal.h:7: includes platform/bus/portal/portal_pick.h "
            "(platform/bus/portal), above platform/bus/atspi",
            "platform/display/reaches_windows.h:5: includes platform/interface/window.h "
            "(platform/interface), above platform/display",
            "platform/screen/angle_brackets.h:5: includes platform/interface/view.h "
            "(platform/interface), above platform/screen",
            'platform/screen/names_app.cpp:5: names the application in "hello from Swatchwell"',
            "platform/screen/reaches_up.h:5: includes platform/interface/window.h "
            "(platform/interface), above platform/screen",
            "platform/wayland/wayland_registration.h:7: includes "
            "platform/x11/window/x11_window.h (platform/x11/window), above platform/wayland",
            "platform/x11/port/reaches_window.h:5: includes platform/x11/window/x11_window.h "
            "(platform/x11/window), above platform/x11/port",
        ])
        self.assertIn("8 problem(s)", done.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
