#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Orca over the real window: with the window focused, Tab and the arrow keys move the
focus and the pick, and Orca speaks each control's name, role, value and state (a field's
value again as Up and Page Down step it); the context menu's items as the arrows go
through them, and the focus again once it closes; its own commands work in the window; a
save's notice, a failed save's alert and a pick are spoken.

    orca_window.py PATH-TO-SWATCHWELL [unittest options]
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_support as e2e  # noqa: E402
import window_tree as tree  # noqa: E402
from orca_harness import speech_scenario  # noqa: E402


def keys(*names):
    def act(session, app):
        session.key(*names, wid=app.wid)
    return act


def keys_where_the_focus_is(*names):
    """Keys for whatever has the keyboard: the alert that took it, or a pick's grab."""
    def act(session, app):
        session.run(["xdotool", "key", "--delay", "20", *names])
    return act


def pasted(text):
    def act(session, app):
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(),
                       env=session.env, check=True, timeout=10)
        e2e.wait_until(lambda: session.run(["xclip", "-o", "-selection", "clipboard"],
                                           check=False) == text, what="xclip holding it")
        session.key("ctrl+v", wid=app.wid)
    return act


def typed(text):
    def act(session, app):
        session.type_text(text, wid=app.wid)
    return act


class OrcaWindow(unittest.TestCase):
    def test_focus_moves_and_values_are_spoken(self):
        speech_scenario(tree.start_program, [
            # "Swatchwell frame" first when Orca hears of the activation in time.
            (None, [r"^Grey84\b"]),
            # Orca's own commands work in the window: learn mode, entered and left.
            (keys("Insert+h"), [r"(?i)learn mode"]),
            (keys("Escape"), [r"(?i)exiting learn mode"]),
            (keys("Right"), [r"^Grey87\b"]),
            (keys("Down"), [r"^#590054\b"]),
            (keys("Tab"), [r"^R: Red 89 spin button"]),
            # Stepped, the value is said as it changes.
            (keys("Up"), [r"^90\b"]),
            (keys("Page_Down"), [r"^74\b"]),
            (typed("255\n"), []),
            (keys("Tab"), [r"^G: Green 0 spin button"]),
            (keys("shift+Tab"), [r"^R: Red 255 spin button"]),
            # Down the left column (the unnamed colour's name option is off the
            # way), then the button.
            (keys("Tab", "Tab", "Tab"), [r"^Hex for Filename check box checked"]),
            (keys("Tab"), [r"^Dez for Filename check box not checked"]),
            (keys("space"), [r"^checked"]),
            (keys("Tab"), [r"^Save Color push button"]),
            # From the keyboard the menu opens on its first item.
            (keys("Menu"), [r"^Copy Hex Ctrl\+C"]),
            (keys("Down"), [r"^Copy rgb\(\)"]),
            # Closed: back where the user was.
            (keys("Escape"), [r"^Save Color push button"]),
            # A pasted colour is said: the window's colour changed.
            (pasted("rgb(170, 85, 0)"), [r"Colour Darkorange4|Colour #AA5500"]),
        ])

    def test_a_save_its_failure_and_a_pick_are_spoken(self):
        def blocked(session, app):
            os.mkdir(os.path.join(app.dir, "DEDEDE.rgb"))

        speech_scenario(tree.start_program, [
            (None, [r"^Grey84\b"]),
            # The notice of a save, a notification starting to show.
            (keys("ctrl+s"), [r"Saved D8D8D8\.rgb"]),
            (keys("Right"), [r"^Grey87\b"]),
            (blocked, []),
            # The failed save's alert, its whole reason read.
            (keys("ctrl+s"), [r"Color not saved", r"Not saved: .*DEDEDE\.rgb.*Is a directory"]),
            # Escape closes it (the alert has the keyboard).
            (keys_where_the_focus_is("Escape"), [r"(?i)escape"]),
            # The pick: how to aim as it starts, and what it took.
            (keys("ctrl+p"), [r"Pick a colour from the screen.*Escape cancels"]),
            (keys_where_the_focus_is("Escape"), [r"Pick cancelled"]),
            (keys("ctrl+p"), [r"Pick a colour"]),
            (keys_where_the_focus_is("Return"), [r"Picked #?\w+"]),
        ])


if __name__ == "__main__":
    e2e.main()
