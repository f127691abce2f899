#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Colour notations in and out of the real window: texts other programs write pasted
from xclip (read as notations) and dragged from a zenity entry (read as hex), and every
"Copy as" form read back with xclip."""

import os
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh

ENTRY_AT = (600, 60)
MENU_BACKGROUND = "#F0F0F0"
MENU_BORDER = "#6E6E6E"
HIGHLIGHT = "#3584E4"
# What each "Copy as" item copies for #AA5500, in menu order.
COPIED = ("#AA5500", "rgb(170, 85, 0)", "hsl(30, 100%, 33.3%)", "hsv(30, 100%, 66.7%)",
          "oklch(54.3% 0.136 54.1)", "170, 85, 0", "Darkorange4")


def clipboard(s):
    return s.run(["xclip", "-o", "-selection", "clipboard"], check=False)


def hold_clipboard(s, text):
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(),
                   env=s.env, check=True, timeout=10)
    # xclip takes the selection in a child after it returns.
    e2e.wait_until(lambda: clipboard(s) == text, what=f"xclip holding {text!r}")


class Notations(unittest.TestCase):
    def test_pasted_notations_come_in_as_their_colour(self):
        # (text, colour, the drop's line, the line naming what was read or None)
        cases = (
            ("rgb(170, 85, 0)", "#AA5500", "'rgb(17' '6' \n",
             "  read as rgb(170, 85, 0): #AA5500\n"),
            ("orange", "#FFA500", "'orange' '6' \n", "  read as orange: #FFA500\n"),
            (" #aa5500 ", "#AA5500", "' #aa55' '6' \n", "  read as #aa5500: #AA5500\n"),
            ("hsl(210 50% 40%)", "#336699", "'hsl(21' '6' \n",
             "  read as hsl(210 50% 40%): #336699\n"),
            ("oklch(51.975% 44.215% 142.495)", "#008000", "'oklch(' '6' \n",
             "  read as oklch(51.975% 44.215% 142.495): #008000\n"),
            ("#aa5500", "#AA5500", "'#aa5500' '7' \n", None),
            ("GG0000", "#000000", "'GG0000' '6' \n", None),
        )
        with xh.Session(dbus=False) as s, e2e.evidence(s, "notations-paste"):
            app = e2e.App(s, e2e.install_copy(s))
            app.window()
            s.hover(app.wid, *e2e.PANEL)  # keyboard focus follows the pointer
            for text, colour, console, read_as in cases:
                hold_clipboard(s, text)
                before = len(app.output())
                s.key("ctrl+v")
                e2e.wait_until(lambda: " *dragged text/plain* " + console in app.output()[before:],
                               what=f"the paste of {text!r}")
                app.wait_for_pixel(e2e.PANEL, colour)
                self.assertEqual(app.pixel(e2e.CAPTION), colour, text)
                if read_as:
                    app.wait_for_output(read_as)
                else:
                    self.assertNotIn("read as", app.output()[before:])
            self.assertEqual(app.close(), 0)

    @staticmethod
    def open_menu(s, app):
        """Right-clicks the panel; returns the menu's left-top and right border on screen."""
        s.click(app.wid, *e2e.PANEL, button=3)
        at = s.to_screen(app.wid, *e2e.PANEL)
        e2e.wait_until(lambda: s.screenshot().pixel(at[0] + 4, at[1] + 4) == MENU_BACKGROUND,
                       what="the menu on screen")
        shot = s.screenshot()
        right = next(x for x in range(at[0] + 2, shot.width) if shot.pixel(x, at[1] + 4) == MENU_BORDER)
        return at, right

    def test_copy_as_gives_other_programs_every_form(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "notations-copy-as"):
            app = e2e.App(s, e2e.install_copy(s))
            app.window()
            s.hover(app.wid, *e2e.PANEL)
            hold_clipboard(s, "#aa5500")
            s.key("ctrl+v")
            app.wait_for_pixel(e2e.PANEL, "#AA5500")

            # By the pointer: resting on "Copy as" opens the submenu beside it.
            at, right = self.open_menu(s, app)
            s.key("Down", "Down", "Down")
            row = e2e.wait_until(lambda: s.screenshot().centre_of(HIGHLIGHT), what="Copy as lit")
            s.move_pointer_to(at[0] + 20, row[1])
            beside = (right + 10, row[1])
            e2e.wait_until(lambda: s.screenshot().pixel(*beside) in (MENU_BACKGROUND, HIGHLIGHT),
                           what="the submenu beside the menu")
            s.move_pointer_to(right + 30, row[1])  # onto its first item
            e2e.wait_until(lambda: s.screenshot().pixel(*beside) == HIGHLIGHT,
                           what="the submenu's first item lit")
            s.screenshot(png=os.path.join(e2e.artifacts_dir(), "copy-as-submenu.png"))
            s.run(["xdotool", "click", "1"])
            e2e.wait_until(lambda: clipboard(s) == COPIED[0], what=f"{COPIED[0]} copied")

            # By keys: Right opens it, Down walks it, Return copies.
            for index, text in enumerate(COPIED):
                at, right = self.open_menu(s, app)
                s.key("Down", "Down", "Down", "Right")
                e2e.wait_until(lambda: s.screenshot().pixel(right + 10, row[1]) == HIGHLIGHT,
                               what="the submenu open")
                s.key(*(["Down"] * index), "Return")
                e2e.wait_until(lambda: clipboard(s) == text, what=f"{text} copied")
                # Each text pasted back from another program gives the colour again (the
                # nearest name its own).
                hold_clipboard(s, text)
                colour = "#8B4500" if text == "Darkorange4" else "#AA5500"
                before = len(app.output())
                s.key("ctrl+v")
                e2e.wait_until(lambda: colour in app.output()[before:] and
                               " *dragged text/plain* " in app.output()[before:],
                               what=f"{text} pasted back")
                app.wait_for_pixel(e2e.PANEL, colour)
            self.assertEqual(app.close(), 0)

    def test_a_colour_name_dragged_from_a_text_field_is_read_as_hex(self):
        # A drop is read as hex from its start, whatever it says: "Light " is black.
        with xh.Session() as s, e2e.evidence(s, "notations-drag"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            _, entry, point = s.zenity_entry("Light Sky Blue", "name source", at=ENTRY_AT)
            s.drag_between(entry, *point, wid, *e2e.PANEL)
            app.wait_for_output(" *dragged text/plain* 'Light ' '6' \n")
            app.wait_for_pixel(e2e.PANEL, "#000000")
            self.assertEqual(app.pixel(e2e.CAPTION), "#000000")
            self.assertNotIn("read as", app.output())
            self.assertEqual(app.close(), 0)

if __name__ == "__main__":
    e2e.main()
