#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Files that could be turned against the user: a FIFO and a link planted at the colour
file's name, and a stored position with an ordinary fraction, on the real window."""

import os
import stat
import unittest

import e2e_support as e2e
from e2e_support import xh

RED = "#FF0000"


class HostileFiles(unittest.TestCase):
    def test_planted_fifo_and_link_are_replaced_and_the_window_goes_on(self):
        with xh.Session() as s, e2e.evidence(s, "hostile_files_planted"):
            exe = e2e.install_copy(s)
            victim = os.path.join(s.dir, "victim.txt")
            with open(victim, "w") as f:
                f.write("precious")
            app = e2e.App(s, exe)
            app.window()
            app.wait_for_output(app.dir + "/\n")
            target = os.path.join(app.dir, "D8D8D8.rgb")
            for plant in (lambda: os.mkfifo(target), lambda: os.symlink(victim, target)):
                if os.path.lexists(target):
                    os.remove(target)
                plant()
                app.click(e2e.SAVE_BUTTON)
                app.wait_for_output(f"FileToSave: '{target}'")
                e2e.wait_until(lambda: stat.S_ISREG(os.lstat(target).st_mode),
                               what="the colour file in place of what was planted")
                with open(target) as f:
                    self.assertEqual(f.read(), e2e.GREY)
                self.assertEqual(e2e.attributes(s, target).get("user.RGBCOLOR"),
                                 b"RGBC" + bytes([216, 216, 216, 0]))
            with open(victim) as f:
                self.assertEqual(f.read(), "precious")
            # Still answering: a picked cell recolours the caption, and a close ends it.
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, RED)
            self.assertEqual(app.close(), 0)
            self.assertNotIn("Not saved", app.output())

    def test_fractional_position_is_kept_through_a_run(self):
        with xh.Session() as s, e2e.evidence(s, "hostile_files_fraction"):
            exe = e2e.install_copy(s)
            e2e.write_settings(s, 100.7, 200.2, (10, 20, 30, 255))
            with open(e2e.settings_path(s), "rb") as f:
                stored = f.read()
            app = e2e.App(s, exe)
            wid = app.window()
            g = s.geometry(wid)
            self.assertEqual((g.x, g.y), (101, 200))
            self.assertEqual(app.close(), 0)
            with open(e2e.settings_path(s), "rb") as f:
                self.assertEqual(f.read(), stored)


if __name__ == "__main__":
    e2e.main()
