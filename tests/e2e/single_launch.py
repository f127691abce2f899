#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Colour files opened with the program: as the first instance's argument, and handed
by later starts to the one that is running."""

import os
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh


class SingleLaunch(unittest.TestCase):
    def test_opened_files_reach_the_one_running_window(self):
        with xh.Session() as s, e2e.evidence(s, "single_launch"):
            exe = e2e.install_copy(s)
            folder = os.path.join(s.dir, "swatches")
            os.makedirs(folder)
            first_file = e2e.make_colour_file(folder, "first.rgb", (10, 20, 30, 255))
            # An attribute shorter than a colour is ignored (and "#" alone is no
            # colour content); a longer one gives its first four bytes.
            e2e.make_colour_file(folder, "short.rgb", (90, 90, 90), content="#")
            e2e.make_colour_file(folder, "long.rgb", (50, 100, 150, 200, 1, 2, 3, 4))

            app = e2e.App(s, exe, args=[first_file], log="first.log")
            wid = app.window()
            app.wait_for_output(f"### Huemar-App:\nRR. . . {first_file}\n")
            app.wait_for_output(">>> *dragged RGBCOLOR* '0A141E'\n")
            app.wait_for_pixel(e2e.PANEL, "#0A141E")
            self.assertEqual(app.pixel(e2e.CAPTION), "#0A141E")

            # Later starts hand their files over and leave; relative paths are theirs,
            # and of several files only the first counts.
            for name, others in (("short.rgb", []), ("long.rgb", ["first.rgb"])):
                later = e2e.App(s, exe, args=[name, *others], log=f"later-{name}.log",
                                cwd=folder)
                self.assertEqual(later.proc.wait(5), 0, later.output())
                app.wait_for_output(f"RR. . . {os.path.join(folder, name)}\n")
            app.wait_for_output(">>> *dragged RGBCOLOR* '326496'\n")
            app.wait_for_pixel(e2e.PANEL, "#326496")
            self.assertEqual(app.pixel(e2e.CAPTION), "#326496")
            # Neither the short attribute nor the second file gave a colour.
            self.assertEqual(app.output().count(">>> *dragged RGBCOLOR*"), 2)
            self.assertEqual(s.find_windows(e2e.TITLE), [wid])

            # An opened file's colour is the remembered background, alpha and all.
            self.assertEqual(app.close(), 0)
            self.assertEqual(e2e.read_settings(s)[2], (50, 100, 150, 200))

    def test_a_later_start_hands_over_without_connecting_to_the_display(self):
        with xh.Session(hideable=True) as s, e2e.evidence(s, "hand_over_offline"):
            exe = e2e.install_copy(s)
            colour = e2e.make_colour_file(s.dir, "handed.rgb", (1, 2, 3, 255))
            app = e2e.App(s, exe, log="first.log")
            app.window()
            with s.unreachable():
                # The premise: a client that tried to connect now would fail.
                probe = subprocess.run(["xdpyinfo"], env=s.env, capture_output=True, timeout=10)
                self.assertNotEqual(probe.returncode, 0)
                later = e2e.App(s, exe, args=[colour], log="later.log")
                self.assertEqual(later.proc.wait(5), 0, later.output())
            self.assertEqual(later.output(), "")
            app.wait_for_output(f"RR. . . {colour}\n")
            app.wait_for_pixel(e2e.PANEL, "#010203")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
