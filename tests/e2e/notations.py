#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Colour notations in and out of the real window: texts other programs write pasted
from xclip and dragged from a zenity entry, and every "Copy as" form read back with
xclip."""

import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh

ENTRY_AT = (600, 60)


def clipboard(s):
    return s.run(["xclip", "-o", "-selection", "clipboard"], check=False)


def hold_clipboard(s, text):
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(),
                   env=s.env, check=True, timeout=10)
    # xclip takes the selection in a child after it returns.
    e2e.wait_until(lambda: clipboard(s) == text, what=f"xclip holding {text!r}")


class Notations(unittest.TestCase):
    def test_pasted_notations_come_in_as_their_colour(self):
        cases = (
            ("rgb(170, 85, 0)", "#AA5500", "'#AA5500' '7' \n"),
            ("orange", "#FFA500", "'#FFA500' '7' \n"),
            (" #aa5500 ", "#AA5500", "'#AA5500' '7' \n"),
            ("hsl(210 50% 40%)", "#336699", "'#336699' '7' \n"),
            ("oklch(51.975% 44.215% 142.495)", "#008000", "'#008000' '7' \n"),
            ("GG0000", "#000000", "'GG0000' '6' \n"),
        )
        with xh.Session(dbus=False) as s, e2e.evidence(s, "notations-paste"):
            app = e2e.App(s, e2e.install_copy(s))
            app.window()
            s.hover(app.wid, *e2e.PANEL)  # keyboard focus follows the pointer
            for text, colour, console in cases:
                hold_clipboard(s, text)
                before = len(app.output())
                s.key("ctrl+v")
                e2e.wait_until(lambda: " *dragged text/plain* " + console in app.output()[before:],
                               what=f"the paste of {text!r}")
                app.wait_for_pixel(e2e.PANEL, colour)
                self.assertEqual(app.pixel(e2e.CAPTION), colour, text)
            self.assertEqual(app.close(), 0)

    def test_a_colour_name_dragged_from_a_text_field(self):
        with xh.Session() as s, e2e.evidence(s, "notations-drag"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            _, entry, point = s.zenity_entry("Light Sky Blue", "name source", at=ENTRY_AT)
            s.drag_between(entry, *point, wid, *e2e.PANEL)
            app.wait_for_output(" *dragged text/plain* '#87CEFA' '7' \n")
            app.wait_for_pixel(e2e.PANEL, "#87CEFA")
            self.assertEqual(app.pixel(e2e.CAPTION), "#87CEFA")
            s.screenshot(wid, png="light-sky-blue.png")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
