#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Without a display to connect to, the program says so in one line and fails."""

import os
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh


class NoDisplay(unittest.TestCase):
    def test_one_line_and_a_failure_status(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "no_display"):
            exe = e2e.install_copy(s)
            unset = {k: v for k, v in s.env.items() if k != "DISPLAY"}
            # A display nobody serves: the session's own number is taken, far above it is not.
            dead = dict(s.env, DISPLAY=f":{s.display + 500}")
            for case, env in (("DISPLAY unset", unset), ("no server", dead)):
                with self.subTest(case):
                    done = subprocess.run([exe], env=env, cwd=s.dir, capture_output=True,
                                          text=True, timeout=5)
                    lines = done.stdout.splitlines()
                    self.assertNotEqual(done.returncode, 0)
                    # No launch socket is left for a later start to find (its lock
                    # file stays, as it does after any run).
                    left = [name for _, _, names in os.walk(env["XDG_RUNTIME_DIR"])
                            for name in names if not name.endswith(".lock")]
                    self.assertEqual(left, [], case)
                    self.assertEqual(len(lines), 1, done.stdout)
                    self.assertTrue(lines[0].strip(), "the line is empty")
            # Options are answered before any display is looked for; a bad one opens
            # nothing, even where a display is served.
            for argv, env, status in ((["--help"], unset, 0), (["--version"], unset, 0),
                                      (["--bogus"], s.env, 2), (["a.rgb", "-x"], s.env, 2)):
                with self.subTest(argv):
                    done = subprocess.run([exe] + argv, env=env, cwd=s.dir, capture_output=True,
                                          text=True, timeout=5)
                    self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                    if status == 0:
                        self.assertTrue(done.stdout.startswith(("Usage: swatchwell", "Swatchwell ")))
                    else:
                        self.assertEqual(done.stdout, "")
                        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
            with self.assertRaises(xh.HarnessError):
                s.find_window(e2e.TITLE, timeout=0.2)


if __name__ == "__main__":
    e2e.main()
