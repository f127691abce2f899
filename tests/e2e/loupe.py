#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The screen pick's loupe on a real X server with no window manager: a window beside the
pointer showing the pixels around it magnified, the wheel zooming it, the arrow keys moving
the pointer, Enter picking the pixel it boxes and Escape leaving everything as it was."""

import os
import re
import subprocess
import time
import unittest

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

import e2e_support as e2e
from e2e_support import xh

ROOT = "#123456"
SIDE = 128  # the magnified square, times the scale
BAND = 24  # the text band under it


def loupe_windows(s):
    """(x, y, width, height) of every unnamed override-redirect child of the root."""
    out = s.run(["xwininfo", "-root", "-children"])
    found = re.finditer(r"\(has no name\): \(\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", out)
    return [(int(m[3]), int(m[4]), int(m[1]), int(m[2])) for m in found]


def maps_theme_cursors(app):
    with open(f"/proc/{app.proc.pid}/maps") as f:
        return "libxcb-cursor" in f.read()


def cursor_size(s):
    """The width and height of the cursor the server shows now."""
    d = xdisplay.Display(f":{s.display}")
    try:
        d.xfixes_query_version()
        image = d.xfixes_get_cursor_image(d.screen().root)
        return image.width, image.height
    finally:
        d.close()


def geometry(zoom, scale):
    """The loupe's cell and reach as it draws them (loupe_image.cpp)."""
    cell = zoom * scale
    origin = (SIDE * scale - cell) // 2
    return cell, origin, (origin + cell - 1) // cell


class Loupe(unittest.TestCase):
    def start(self, s, scale=1):
        self.scale = scale
        s.run(["xsetroot", "-solid", ROOT])
        if scale != 1:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {96 * scale}\n", text=True,
                           env=s.env, check=True, timeout=10)
        app = e2e.App(s, e2e.install_copy(s))
        app.window()
        s.hover(app.wid, *self.at(e2e.PANEL))  # keyboard focus follows the pointer
        app.wait_for_pixel(self.at(e2e.CAPTION), e2e.GREY)
        return app

    def at(self, point):
        return tuple(v * self.scale for v in point)

    def pick(self, s, app, at):
        s.hover(app.wid, *self.at(e2e.PANEL))
        s.key("ctrl+p")
        e2e.wait_until(lambda: len(loupe_windows(s)) == 1, what="the loupe shown")
        s.move_pointer_to(*at)

    def settled_loupe(self, s, pointer, zoom, scale):
        """The loupe once it sits beside the pointer and boxes its pixel: its window, and
        the screen then."""
        cell, origin, reach = geometry(zoom, scale)

        def beside():
            windows = loupe_windows(s)
            if len(windows) != 1:
                return None
            x, y, w, h = windows[0]
            shot = s.screenshot()
            # The centre cell's middle, and the swatch in the band, show the pixel.
            centre = shot.pixel(x + origin + cell // 2, y + origin + cell // 2)
            swatch = shot.pixel(x + BAND * scale // 2, y + (SIDE + BAND // 2) * scale)
            if centre != shot.pixel(*pointer) or swatch != centre:
                return None
            return windows[0], shot
        found = e2e.wait_until(beside, what="the loupe beside the pointer, showing its pixel")
        (x, y, w, h), shot = found
        self.assertEqual((w, h), (SIDE * scale, (SIDE + BAND) * scale))
        px, py = pointer
        clear_x = x > px + reach or x + w <= px - reach
        clear_y = y > py + reach or y + h <= py - reach
        self.assertTrue(clear_x and clear_y, f"loupe {found[0]} over the pixels around {pointer}")
        return found

    def test_beside_the_pointer_showing_its_pixel_at_both_scales_and_flipped_at_the_edges(self):
        for scale in (1, 2):
            with self.subTest(scale=scale), xh.Session(dbus=False) as s, \
                    e2e.evidence(s, f"loupe-scale-{scale}"):
                app = self.start(s, scale)
                # Over the colour cells, where every pixel has neighbours of other colours.
                red = s.to_screen(app.wid, *self.at(e2e.RED_CELL))
                self.pick(s, app, red)
                (x, y, w, h), shot = self.settled_loupe(s, red, 8, scale)
                self.assertEqual(shot.pixel(*red), "#FF0000")
                self.assertGreater(x, red[0])
                self.assertGreater(y, red[1])
                s.save_png(shot, os.path.join(e2e.artifacts_dir(), f"loupe-{scale}x.png"))
                for corner in ((1279, 799), (1279, 0), (0, 799)):
                    s.move_pointer_to(*corner)
                    (x, y, w, h), _ = self.settled_loupe(s, corner, 8, scale)
                    self.assertTrue(0 <= x and x + w <= 1280 and 0 <= y and y + h <= 800, corner)
                s.key("Escape")
                e2e.wait_until(lambda: not loupe_windows(s), what="the loupe closed")
                self.assertEqual(app.close(), 0)

    def test_the_wheel_zooms_and_the_arrows_move_the_pointer_by_one_and_ten(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "loupe-wheel-arrows"):
            app = self.start(s)
            spot = (700, 400)
            self.pick(s, app, spot)
            (x, y, _, _), shot = self.settled_loupe(s, spot, 8, 1)

            def box_half(image):
                # From the centre to the box's white ring, along the row.
                c = x + SIDE // 2
                for d in range(1, SIDE // 2):
                    if image.pixel(c + d, y + SIDE // 2) == "#FFFFFF":
                        return d
                return None
            eight = box_half(shot)
            s.run(["xdotool", "click", "4"])  # one step up: 10x
            (x, y, _, _), shot = self.settled_loupe(s, spot, 10, 1)
            e2e.wait_until(lambda: box_half(s.screenshot()) == eight + 1, what="a bigger box")
            s.save_png(s.screenshot(), os.path.join(e2e.artifacts_dir(), "loupe-zoomed.png"))
            for _ in range(3):
                s.run(["xdotool", "click", "5"])
            (x, y, _, _), _ = self.settled_loupe(s, spot, 4, 1)
            e2e.wait_until(lambda: box_half(s.screenshot()) == eight - 2, what="a smaller box")

            for keys, moved in ((["Right"], (1, 0)), (["Down"], (0, 1)), (["shift+Left"], (-10, 0)),
                                (["shift+Up"], (0, -10)), (["Left", "Up"], (-1, -1))):
                before = s.pointer()
                s.key(*keys)
                after = (before[0] + moved[0], before[1] + moved[1])
                e2e.wait_until(lambda: s.pointer() == after, what=f"{keys} moving the pointer")
                self.settled_loupe(s, after, 4, 1)
            s.key("Escape")
            self.assertEqual(app.close(), 0)

    def test_enter_picks_what_the_loupe_boxed_and_escape_leaves_everything_as_it_was(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "loupe-enter-escape"):
            app = self.start(s)
            before = s.screenshot()
            self.assertFalse(maps_theme_cursors(app), "the cursor theme's library is opened "
                             "at the first pick, not at start")
            window_before = s.screenshot(app.wid)
            self.pick(s, app, (900, 600))
            self.assertTrue(maps_theme_cursors(app))
            # Where the loupe first stood (beside the pointer over the window) the window
            # is drawn again once it has moved on.
            self.settled_loupe(s, (900, 600), 8, 1)
            e2e.wait_until(lambda: s.screenshot(app.wid).rgb == window_before.rgb,
                           what="the window whole again under the loupe's first place")
            # The theme's crosshair (Adwaita's, 24 pixels), not the core font's (16).
            self.assertGreaterEqual(cursor_size(s)[0], 24)
            s.key("Escape")
            e2e.wait_until(lambda: not loupe_windows(s), what="the loupe closed")
            e2e.wait_until(lambda: s.screenshot().rgb == before.rgb, what="the screen as before")
            # The pointer and keyboard are ours again: a click on the root picks nothing.
            s.run(["xdotool", "click", "1"])
            self.assertEqual(app.pixel(e2e.CAPTION), e2e.GREY)

            # Two cells right of the red one, moved onto it by keys.
            red = s.to_screen(app.wid, *e2e.RED_CELL)
            start = s.to_screen(app.wid, *e2e.cell(2, 4))
            self.pick(s, app, start)
            self.settled_loupe(s, start, 8, 1)
            s.key("shift+Left", "Left", "Left")
            e2e.wait_until(lambda: s.pointer() == red, what="the pointer moved onto red")
            _, shot = self.settled_loupe(s, red, 8, 1)
            shown = shot.pixel(*red)
            self.assertEqual(shown, "#FF0000")
            s.key("Return")
            app.wait_for_pixel(e2e.CAPTION, shown)
            e2e.wait_until(lambda: not loupe_windows(s), what="the loupe closed")
            s.save_png(s.screenshot(app.wid), os.path.join(e2e.artifacts_dir(), "loupe-picked.png"))
            self.assertNotIn("cannot pick", app.output())
            self.assertEqual(app.close(), 0)

    def test_a_server_gone_mid_pick_ends_the_program_as_any_lost_connection(self):
        """With the loupe up or not, the program ends as it does whenever the display goes:
        the same status, console and stored settings."""
        ends = []
        for picking in (False, True):
            with self.subTest(picking=picking), xh.Session() as s, \
                    e2e.evidence(s, f"loupe_server_gone_{'picking' if picking else 'idle'}"):
                app = self.start(s)
                app.click(self.at(e2e.RED_CELL))
                app.wait_for_pixel(self.at(e2e.CAPTION), "#FF0000")
                if picking:
                    self.pick(s, app, (300, 300))
                s._owned[0].kill()  # the X server, started first
                status = app.proc.wait(15)
                self.assertIn("lost the connection to the display", app.output())
                self.assertNotIn("Sanitizer", app.output())
                ends.append((status, app.output().replace(s.dir, "<session>"),
                             e2e.read_settings(s)))
        self.assertEqual(ends[0], ends[1])

    def test_a_thousand_motions_leave_no_backlog_of_frames(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "loupe-motions"):
            app = self.start(s)
            self.pick(s, app, (300, 300))
            self.settled_loupe(s, (300, 300), 8, 1)
            d = xdisplay.Display(f":{s.display}")
            try:
                for i in range(1000):
                    xtest.fake_input(d, X.MotionNotify, x=300 + i * 7 % 600, y=300 + i * 3 % 200)
                xtest.fake_input(d, X.MotionNotify, x=1000, y=500)
                d.sync()
            finally:
                d.close()
            # Once the burst is read, one frame shows the newest place.
            self.settled_loupe(s, (1000, 500), 8, 1)
            s.key("Escape")
            e2e.wait_until(lambda: not loupe_windows(s), what="the loupe closed")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
