#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Orca over the real window: with the window focused, Tab and the arrow keys move the
focus and the pick, and Orca speaks each control's name, role, value and state (a field's
value again as Up and Page Down step it); the context menu's items as the arrows go
through them, and the focus again once it closes.

    orca_window.py PATH-TO-SWATCHWELL [unittest options]
"""

import os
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


def typed(text):
    def act(session, app):
        session.type_text(text, wid=app.wid)
    return act


class OrcaWindow(unittest.TestCase):
    def test_focus_moves_and_values_are_spoken(self):
        speech_scenario(tree.start_program, [
            # "Swatchwell frame" first when Orca hears of the activation in time.
            (None, [r"^Grey84\b"]),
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
            (keys("Menu", "Down"), [r"^Copy Hex\b"]),
            (keys("Down"), [r"^Copy rgb\(\)"]),
            # Closed: back where the user was.
            (keys("Escape"), [r"^Save Color push button"]),
        ])


if __name__ == "__main__":
    e2e.main()
