#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The recent colours and the user's own copy formats on a real X server: a pick, a paste
and a save land in the list, which the next start offers in the context menu; the list
copied as CSS custom properties and saved as a GIMP palette; a format of the user's is
copied and read back with xclip."""

import os
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh

ROOT_SPOT = (900, 600)  # a bare point of the root window, far from ours
MENU_BACKGROUND = "#F0F0F0"
# Down from nothing lit: the context menu's submenus.
COPY_AS = 3
RECENT_COLORS = 6


def clipboard(s):
    return s.run(["xclip", "-o", "-selection", "clipboard"], check=False)


def recent_colours(s):
    """The recent file's text, "" while there is none."""
    try:
        with open(os.path.join(s.env["HOME"], ".local", "state", "swatchwell", "recent")) as f:
            return f.read()
    except FileNotFoundError:
        return ""


class RecentColours(unittest.TestCase):
    def start(self, s, exe):
        app = e2e.App(s, exe)
        app.window()
        s.hover(app.wid, *e2e.PANEL)  # keyboard focus follows the pointer
        return app

    def choose_in_submenu(self, s, app, item, downs):
        """Opens the context menu by its key and chooses in the submenu at `item`."""
        at = s.to_screen(app.wid, *e2e.PANEL)
        s.click(app.wid, *e2e.PANEL, button=3)
        e2e.wait_until(lambda: s.screenshot().pixel(at[0] + 4, at[1] + 4) == MENU_BACKGROUND,
                       what="the menu on screen")
        s.key(*["Down"] * item, "Right")
        e2e.wait_until(lambda: s.screenshot().pixel(at[0] + 4, at[1] + 4) == MENU_BACKGROUND,
                       what="the menu still on screen")
        if downs:
            s.key(*["Down"] * downs)
        s.key("Return")

    def test_a_pick_a_paste_and_a_save_are_offered_again_after_a_restart(self):
        with xh.Session() as s, e2e.evidence(s, "recent_colours"):
            exe = e2e.install_copy(s)
            s.run(["xsetroot", "-solid", "#123456"])
            app = self.start(s, exe)
            s.key("ctrl+p")
            s.move_pointer_to(*ROOT_SPOT)
            s.run(["xdotool", "click", "1"])
            app.wait_for_pixel(e2e.CAPTION, "#123456")

            subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=b"#3366FF",
                           env=s.env, check=True, timeout=10)
            e2e.wait_until(lambda: clipboard(s) == "#3366FF", what="xclip holding the clipboard")
            s.hover(app.wid, *e2e.PANEL)
            s.key("ctrl+v")
            app.wait_for_pixel(e2e.PANEL, "#3366FF")

            e2e.save_red_through_the_window(app)
            e2e.wait_until(lambda: recent_colours(s) == "#FF0000\n#3366FF\n#123456\n",
                           what="three recent colours")
            self.assertEqual(app.close(), 0)
            settings = e2e.read_settings(s)

            # The next start offers them; the third is the pick.
            app = self.start(s, exe)
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            self.choose_in_submenu(s, app, RECENT_COLORS, 2)
            app.wait_for_pixel(e2e.CAPTION, "#123456")
            self.assertEqual(app.pixel(e2e.PANEL), e2e.GREY)  # the panel keeps its tint
            e2e.wait_until(lambda: recent_colours(s) == "#123456\n#FF0000\n#3366FF\n",
                           what="the chosen colour first")
            self.assertEqual(app.close(), 0)
            self.assertEqual(e2e.read_settings(s), settings)
            self.assertNotIn("swatchwell:", app.output())

    def test_the_recent_colours_go_out_as_a_palette(self):
        with xh.Session() as s, e2e.evidence(s, "recent_palette"):
            state = os.path.join(s.env["HOME"], ".local", "state", "swatchwell")
            os.makedirs(state)
            with open(os.path.join(state, "recent"), "w") as f:
                f.write("#FF0000\n#3366CC\n")
            app = self.start(s, e2e.install_copy(s))
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            # Past the two colours: the palette items, then Clear.
            self.choose_in_submenu(s, app, RECENT_COLORS, 3)
            css = "--swatchwell-1: #FF0000;\n--swatchwell-2: #3366CC;\n"
            e2e.wait_until(lambda: clipboard(s) == css, what="the CSS custom properties copied")
            self.choose_in_submenu(s, app, RECENT_COLORS, 4)
            palette = os.path.join(app.dir, "Recent Colors.gpl")
            app.wait_for_output(f"swatchwell: saved the recent colours in '{palette}'\n")
            with open(palette) as f:
                self.assertEqual(f.read(), "GIMP Palette\nName: Swatchwell recent colours\n#\n"
                                           "255   0   0\tRed1\n 51 102 204\t#3366CC\n")
            # No type of its own: Debian's shared-mime-info knows none for GIMP palettes.
            info = s.run(["gio", "info", "-a", "standard::content-type", palette])
            self.assertIn("standard::content-type: text/plain", info)
            self.assertEqual(app.close(), 0)

    def test_a_format_of_the_users_own_is_copied(self):
        with xh.Session() as s, e2e.evidence(s, "copy_formats"):
            formats = os.path.join(s.env["XDG_CONFIG_HOME"], "swatchwell", "copy-formats")
            os.makedirs(os.path.dirname(formats))
            with open(formats, "w") as f:
                f.write("# mine\nHex0x = 0x{HEX}\n")
            app = self.start(s, e2e.install_copy(s))
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FF0000")
            s.hover(app.wid, *e2e.PANEL)
            # Past the seven forms of its own; the line between them is passed over.
            self.choose_in_submenu(s, app, COPY_AS, 7)
            e2e.wait_until(lambda: clipboard(s) == "0xFF0000", what="0xFF0000 on the clipboard")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
