#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Keys for a screen reader: with a keystroke listener on the registry (as Orca has), every
key press and release in the real window reaches the listener first, a key it consumes
never reaches the window, and the others do, in order."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from a11y_harness import A11ySession  # noqa: E402
import window_tree as tree  # noqa: E402

# A listener as a screen reader registers one: every key, pressed and released, any
# modifiers, synchronously; it consumes Down, a key that would move the pick.
LISTENER = r"""
import sys
import pyatspi

def heard(event):
    kind = "press" if event.type == pyatspi.KEY_PRESSED_EVENT else "release"
    print(kind, event.event_string, flush=True)
    return event.event_string == "Down"

pyatspi.Registry.registerKeystrokeListener(
    heard, mask=pyatspi.allModifiers(),
    kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
    synchronous=True, preemptive=True)
print("listening", flush=True)
pyatspi.Registry.start()
"""


class Keystrokes(unittest.TestCase):
    def test_a_listener_hears_every_key_first_and_keeps_what_it_consumes(self):
        with A11ySession(window_manager="openbox") as s, e2e.evidence(s, "keystrokes"):
            s.start([sys.executable, "-c", LISTENER], stdout="listener.log",
                    stderr=subprocess.STDOUT)
            log = os.path.join(s.dir, "listener.log")

            def heard():
                with open(log) as f:
                    return f.read().split("\n")

            e2e.wait_until(lambda: "listening" in heard(), what="the listener registered")
            app = tree.start_program(s)
            # The bridge learns of the listener once it has joined the bus, after the
            # first frame: Shift, which the window ignores, until the listener hears it.
            def shift_heard():
                s.key("shift", wid=app.wid)
                return "release Shift_L" in heard()
            e2e.wait_until(shift_heard, what="the listener hearing the window's keys")
            start = len(heard())
            # The cells have the focus: Right picks the next cell, Down would pick the
            # one below.
            s.key("Right", wid=app.wid)
            app.wait_for_pixel(e2e.CAPTION, "#DEDEDE")
            s.key("Down", wid=app.wid)
            e2e.wait_until(lambda: "release Down" in heard(), what="Down heard")
            s.key("Left", wid=app.wid)
            # Down was consumed: Left lands on the first cell again, not below it.
            app.wait_for_pixel(e2e.CAPTION, "#D6D6D6")
            e2e.wait_until(lambda: "release Left" in heard()[start:], what="Left released")
            keys = [line for line in heard()[start:] if line.startswith(("press", "release"))
                    and "Shift" not in line]
            self.assertEqual(keys, ["press Right", "release Right", "press Down", "release Down",
                                    "press Left", "release Left"])
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    tree.SCALE = 1
    e2e.main()
