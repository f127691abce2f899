#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a user sees of a save on the real window: the notice naming the saved file and
its going, the alert of a failed save and its closing, and a later start with a file
bringing the window up from behind another one."""

import os
import re
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh

NOTICE = (125, 101, 181, 134)  # the notice's area in the window: left, top, right, bottom
ALERT = "Color not saved"


def ink_in_notice(shot, scale=1):
    """Pixels of the notice's area darker than the bare grey panel: its text."""
    left, top, right, bottom = (v * scale for v in NOTICE)
    dark = 0
    for y in range(top, bottom + scale):
        for x in range(left, right + scale):
            if int(shot.pixel(x, y)[1:3], 16) < 0x90:
                dark += 1
    return dark


def shot_without_notice(s, wid, scale):
    """A screenshot of the window once the notice has gone from it, else None."""
    shot = s.screenshot(wid)
    return shot if ink_in_notice(shot, scale) == 0 else None


def xprop(s, wid, *names):
    return s.run(["xprop", "-id", str(wid), *names])


class Notice(unittest.TestCase):
    def test_a_save_shows_the_file_name_for_about_two_seconds(self):
        for scale in (1, 2):
            with self.subTest(scale=scale), xh.Session(dbus=False) as s, \
                    e2e.evidence(s, f"notice-{scale}"):
                if scale == 2:
                    subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 192\n", text=True,
                                   env=s.env, check=True, timeout=10)
                app = e2e.App(s, e2e.install_copy(s))
                wid = app.window()

                def at(point):
                    return (point[0] * scale + scale // 2, point[1] * scale + scale // 2)

                app.wait_for_pixel(at(e2e.CAPTION), e2e.GREY)
                self.assertEqual(ink_in_notice(s.screenshot(wid), scale), 0)
                app.click(at(e2e.SAVE_BUTTON))
                app.wait_for_output("FileToSave:")
                e2e.wait_until(lambda: ink_in_notice(s.screenshot(wid), scale) > 40 * scale,
                               what="the notice on screen")
                s.screenshot(wid, png=os.path.join(e2e.artifacts_dir(), f"notice-{scale}.png"))
                self.assertTrue(os.path.exists(os.path.join(app.dir, "D8D8D8.rgb")))
                # Then gone by itself, with the rest of the window as it was.
                shot = e2e.wait_until(lambda: shot_without_notice(s, wid, scale),
                                      what="the notice gone")
                self.assertEqual(shot.pixel(*at(e2e.PANEL)), e2e.GREY)
                self.assertEqual(app.close(), 0)


class Alert(unittest.TestCase):
    def test_a_save_onto_a_directory_opens_an_alert_above_a_window_that_goes_on(self):
        with xh.Session(dbus=False, window_manager="openbox") as s, e2e.evidence(s, "alert"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            os.mkdir(os.path.join(app.dir, "D8D8D8.rgb"))
            app.click(e2e.SAVE_BUTTON)
            alert = s.find_window(ALERT)
            reason = f"Not saved: '{app.dir}/D8D8D8.rgb': Is a directory"
            app.wait_for_output(reason + "\n")
            props = xprop(s, alert)
            self.assertIn(f"WM_TRANSIENT_FOR(WINDOW): window id # 0x{wid:x}", props)
            self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", props)
            self.assertNotIn("_NET_WM_STATE_MODAL", props)
            # Above the window and given the keyboard; the window still takes clicks.
            e2e.wait_until(lambda: stacking_order(s)[-2:] == [wid, alert], what="alert on top")
            e2e.wait_until(lambda: f"0x{alert:x}" in s.run(["xprop", "-root",
                                                            "_NET_ACTIVE_WINDOW"]),
                           what="the alert active")
            s.screenshot(png=os.path.join(e2e.artifacts_dir(), "alert.png"))
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FF0000")
            self.assertTrue(alert_shown(s))
            s.run(["xdotool", "windowactivate", "--sync", str(alert)])
            s.run(["xdotool", "key", "Return"])
            e2e.wait_until(lambda: not alert_shown(s), what="the alert closed")
            app.click(e2e.SAVE_BUTTON)
            app.wait_for_output(f"FileToSave: '{app.dir}/FF0000.rgb'\n")
            self.assertEqual(app.close(), 0)


def alert_shown(s):
    try:
        s.find_window(ALERT, timeout=0.2)
        return True
    except xh.HarnessError:
        return False


def stacking_order(s):
    """Client windows from bottom to top, as the window manager stacks them."""
    out = s.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


class HandOver(unittest.TestCase):
    def test_a_later_start_with_a_file_brings_the_window_to_the_top(self):
        with xh.Session(dbus=False, window_manager="openbox") as s, e2e.evidence(s, "hand_over"):
            exe = e2e.install_copy(s)
            app = e2e.App(s, exe)
            wid = app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            g = s.geometry(wid)
            s.start(["xlogo", "-geometry", f"400x300+{g.x - 20}+{g.y - 30}"])
            logo = s.find_window("xlogo")
            e2e.wait_until(lambda: stacking_order(s)[-1:] == [logo], what="xlogo on top")
            path = e2e.make_colour_file(s.dir, "blue.rgb", (10, 20, 200, 255))
            later = e2e.App(s, exe, args=[path], log="later.log")
            self.assertEqual(later.proc.wait(10), 0, later.output())
            app.wait_for_output(">>> *dragged RGBCOLOR* '0A14C8'\n")
            e2e.wait_until(lambda: stacking_order(s)[-1:] == [wid], what="the window on top")
            e2e.wait_until(lambda: f"0x{wid:x}" in s.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]),
                           what="the window active")
            app.wait_for_pixel(e2e.CAPTION, "#0A14C8")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
