#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real program on the X11 display under a private Xvfb: it shows its window, takes a
click, closes politely and stores its settings; without a display it says so and fails.

    x11_smoke_test.py PATH-OF-SWATCHWELL
"""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "e2e", "lib"))
import xharness  # noqa: E402
from needs import run_unittests  # noqa: E402

PROGRAM = None
TITLE = "Swatchwell"
CAPTION = (10, 13)  # inside the caption band
PANEL = (184, 110)  # the panel right of the check boxes
RED_CELL = (8, 55)  # row 4, column 0 of the colour cells
GREY = "#D8D8D8"
SETTINGS_SIZE = 12


def settings_file(session):
    return os.path.join(session.env["XDG_CONFIG_HOME"], "Tincel_settings")


class RealWindow(unittest.TestCase):
    def setUp(self):
        self.session = xharness.Session()
        self.addCleanup(self.session.close)

    def start(self):
        app = self.session.start([PROGRAM], stdout="stdout.txt")
        wid = self.session.find_window(TITLE, timeout=10.0)
        self.session.wait_for_pixel(wid, *CAPTION, GREY)
        return app, wid

    def test_window_shows_takes_a_click_and_closes_politely(self):
        s = self.session
        app, wid = self.start()
        geometry = s.geometry(wid)
        # 280 by 138 units: one pixel more each way, as edges are inside a rectangle.
        self.assertEqual((geometry.width, geometry.height), (281, 139))
        self.assertIn('"swatchwell"', s.run(["xprop", "-id", str(wid), "WM_CLASS"]))
        self.assertEqual(s.pixel(wid, *PANEL), GREY)

        s.click(wid, *RED_CELL)
        s.wait_for_pixel(wid, *CAPTION, "#FF0000")

        s.close_window(wid)
        self.assertEqual(app.wait(10.0), 0)
        self.assertEqual(os.path.getsize(settings_file(s)), SETTINGS_SIZE)

    def start_moved(self, x, y):
        """Starts the program and moves its window to (x, y), seen by the program."""
        s = self.session
        app, wid = self.start()
        s.move_window(wid, x, y)
        s.click(wid, *RED_CELL)  # handled after the move, so the move has been seen
        s.wait_for_pixel(wid, *CAPTION, "#FF0000")
        return app, wid

    def assert_stored_position(self, app, x_hex, y_hex):
        """The program ended with 0 and stored x and y (little-endian float32 hex)."""
        self.assertEqual(app.wait(10.0), 0)
        with open(settings_file(self.session), "rb") as f:
            stored = f.read()
        self.assertEqual(stored[:8], bytes.fromhex(x_hex) + bytes.fromhex(y_hex))

    def test_sigterm_closes_like_the_close_button(self):
        app, _ = self.start_moved(200, 300)
        os.remove(settings_file(self.session))  # the start wrote the defaults
        app.popen.send_signal(signal.SIGTERM)
        self.assert_stored_position(app, "00004843", "00009643")  # 200.0, 300.0

    def test_window_destroyed_by_another_client_closes_like_the_close_button(self):
        app, wid = self.start_moved(123, 77)
        # xdotool windowclose destroys the window outright, as a crashed
        # window manager or a killing tool may; nothing may be lost.
        self.session.run(["xdotool", "windowclose", str(wid)])
        self.assert_stored_position(app, "0000f642", "00009a42")  # 123.0, 77.0

    def test_a_lost_display_closes_like_the_close_button(self):
        app, _ = self.start_moved(150, 250)
        os.remove(settings_file(self.session))
        xvfb = self.session._owned[0]  # the session's first process is its X server
        xvfb.kill()
        xvfb.wait(5)
        self.assert_stored_position(app, "00001643", "00007a43")  # 150.0, 250.0
        with open(os.path.join(self.session.dir, "stdout.txt")) as f:
            self.assertIn("swatchwell: lost the connection to the display\n", f.read())


class NoDisplay(unittest.TestCase):
    def test_says_so_in_one_line_and_fails(self):
        with tempfile.TemporaryDirectory() as home:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY") and not k.startswith("XDG_")}
            # A runtime directory of its own: the launch socket goes there, not into
            # a folder under /tmp that would outlive the test.
            runtime = os.path.join(home, "runtime")
            os.mkdir(runtime, 0o700)
            env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_RUNTIME_DIR=runtime)
            done = subprocess.run([PROGRAM], env=env, capture_output=True, text=True,
                                  timeout=30)
        self.assertNotEqual(done.returncode, 0)
        self.assertEqual(done.stdout, "swatchwell: cannot open the display (DISPLAY is not set)\n")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    sys.exit(run_unittests(sys.argv))
