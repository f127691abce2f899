#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""swatchwell --pick on a real X server: a click, Enter after the arrow keys and Escape,
each with what it prints and its exit status; nothing of the window's start-up, and a
plain start meanwhile opens its window as usual."""

import os
import re
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh


def start_pick(s, exe, *args):
    pick = subprocess.Popen([exe, "--pick", *args], env=s.env, cwd=s.dir, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    # The loupe's window (unnamed, 128 by 152 at one pixel to the unit) shows that the
    # pointer and keyboard are the pick's.
    e2e.wait_until(lambda: re.search(r"\(has no name\): \(\)\s+128x152",
                                     s.run(["xwininfo", "-root", "-children"]))
                   or pick.poll() is not None, what="the pick under way")
    return pick


class PickCommand(unittest.TestCase):
    def test_a_click_enter_and_escape_each_end_the_pick_as_they_should(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command"):
            exe = e2e.install_copy(s)
            s.run(["xsetroot", "-solid", "#123456"])
            s.run(["xdotool", "mousemove", "400", "300"])
            cases = [
                # (options, the keys or click that end it, output, status)
                ([], ["click", "1"], "#123456\n", 0),
                (["--format", "rgb"], ["key", "Right", "Right", "shift+Down", "Return"],
                 "rgb(18, 52, 86)\n", 0),
                (["--format=name"], ["key", "space"], "Royalblue4\n", 0),  # the nearest name
                ([], ["key", "Escape"], "", 1),
                ([], ["click", "3"], "", 1),
            ]
            for options, ending, output, status in cases:
                with self.subTest(options=options, ending=ending):
                    pick = start_pick(s, exe, *options)
                    s.run(["xdotool", *ending])
                    out, err = pick.communicate(timeout=10)
                    self.assertEqual((out, err, pick.returncode), (output, "", status))
            # Nothing of the window's start-up: no settings read or written.
            self.assertFalse(os.path.exists(os.path.join(s.env["XDG_CONFIG_HOME"],
                                                         "Tincel_settings")))

    def test_a_plain_start_during_a_pick_opens_its_window(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command_window"):
            exe = e2e.install_copy(s)
            pick = start_pick(s, exe)
            app = e2e.App(s, exe)
            app.window()
            s.run(["xdotool", "key", "Escape"])
            self.assertEqual(pick.wait(10), 1)
            self.assertEqual(app.close(), 0)

    def test_without_a_display_or_with_an_unknown_form_one_line_on_standard_error(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command_errors"):
            exe = e2e.install_copy(s)
            unset = {k: v for k, v in s.env.items() if k != "DISPLAY"}
            for env, argv, status in ((unset, ["--pick"], 1),
                                      (s.env, ["--pick", "--format", "cmyk"], 2)):
                with self.subTest(argv=argv):
                    done = subprocess.run([exe, *argv], env=env, cwd=s.dir, capture_output=True,
                                          text=True, timeout=10)
                    self.assertEqual(done.returncode, status)
                    self.assertEqual(done.stdout, "")
                    self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)


if __name__ == "__main__":
    e2e.main()
