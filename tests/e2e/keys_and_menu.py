#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The screen picker, the context menu, the colour cells by keyboard and the closing keys,
on a real X server with no window manager: the root window shows a colour of our choosing
(xsetroot) and nothing covers it."""

import os
import time
import unittest

import e2e_support as e2e
from e2e_support import xh

ROOT_SPOT = (900, 600)  # a bare point of the root window, far from ours
MENU_BACKGROUND = "#F0F0F0"
MENU_HIGHLIGHT = "#3584E4"


class KeysAndMenu(unittest.TestCase):
    def start(self, s):
        app = e2e.App(s, e2e.install_copy(s))
        app.window()
        s.hover(app.wid, *e2e.PANEL)  # keyboard focus follows the pointer
        return app

    def caption(self, app):
        return app.pixel(e2e.CAPTION)

    def test_the_picker_takes_a_root_pixel_and_escape_or_a_right_click_cancels(self):
        with xh.Session() as s, e2e.evidence(s, "picker"):
            s.run(["xsetroot", "-solid", "#123456"])
            app = self.start(s)
            s.key("ctrl+p")
            s.move_pointer_to(*ROOT_SPOT)
            s.run(["xdotool", "click", "1"])
            app.wait_for_pixel(e2e.CAPTION, "#123456")
            shot = s.screenshot(app.wid, png="picked.png")
            self.assertEqual(shot.pixel(*e2e.PANEL), e2e.GREY)  # the panel keeps its tint
            self.assertEqual(shot.pixel(*e2e.RED_FIELD), "#FFFFFF")

            s.run(["xsetroot", "-solid", "#654321"])
            for cancel in ("Escape", "right click"):
                s.hover(app.wid, *e2e.PANEL)
                s.key("ctrl+p")
                s.move_pointer_to(*ROOT_SPOT)
                if cancel == "Escape":
                    s.key("Escape")
                else:
                    s.run(["xdotool", "click", "3"])
                # The pointer is ours again: a click on the root picks nothing.
                s.run(["xdotool", "click", "1"])
                s.hover(app.wid, *e2e.PANEL)
                self.assertEqual(self.caption(app), "#123456", cancel)
            self.assertNotIn("cannot pick", app.output())
            self.assertEqual(app.close(), 0)

    def test_a_pointer_held_by_another_program_is_reported_and_changes_nothing(self):
        with xh.Session() as s, e2e.evidence(s, "picker_refused"):
            s.run(["xsetroot", "-solid", "#123456"])
            app = self.start(s)
            with xh.x11_wire.Connection(s.display) as other:
                self.assertEqual(other.grab_pointer(), 0)
                s.key("ctrl+p")
                app.wait_for_output("swatchwell: cannot pick a colour from the screen: the "
                                    "pointer is held by another program\n")
                self.assertEqual(self.caption(app), e2e.GREY)
            # Once it is free again the picker works.
            s.hover(app.wid, *e2e.PANEL)
            s.key("ctrl+p")
            s.move_pointer_to(*ROOT_SPOT)
            s.run(["xdotool", "click", "1"])
            app.wait_for_pixel(e2e.CAPTION, "#123456")
            self.assertEqual(app.close(), 0)

    def test_a_right_click_menu_opens_is_navigated_by_keys_and_runs_an_item(self):
        with xh.Session() as s, e2e.evidence(s, "context_menu"):
            s.run(["xsetroot", "-solid", "#2E8B57"])
            app = self.start(s)
            at = s.to_screen(app.wid, *e2e.PANEL)
            inside_menu = (at[0] + 4, at[1] + 4)

            # Escape closes it, and so does a press anywhere else.
            for close in ("Escape", "press elsewhere"):
                s.click(app.wid, *e2e.PANEL, button=3)
                e2e.wait_until(lambda: s.screenshot().pixel(*inside_menu) == MENU_BACKGROUND,
                               what="the menu on screen")
                if close == "Escape":
                    s.key("Escape")
                else:
                    s.move_pointer_to(*ROOT_SPOT)
                    s.run(["xdotool", "click", "1"])
                e2e.wait_until(lambda: s.screenshot().pixel(*inside_menu) == e2e.GREY,
                               what=f"the menu closed by {close}")
                self.assertEqual(self.caption(app), e2e.GREY, close)

            s.click(app.wid, *e2e.PANEL, button=3)
            e2e.wait_until(lambda: s.screenshot().pixel(*inside_menu) == MENU_BACKGROUND,
                           what="the menu on screen")
            s.key("Down", "Down", "Down", "Down", "Down")
            s.screenshot(png="context-menu.png")
            s.key("Return")  # Pick Color from Screen
            s.move_pointer_to(*ROOT_SPOT)
            s.run(["xdotool", "click", "1"])
            app.wait_for_pixel(e2e.CAPTION, "#2E8B57")
            self.assertEqual(app.close(), 0)

    def test_hovering_wakes_nothing_and_the_menu_follows_the_pointer(self):
        def switches(pid):
            total = 0
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/status") as f:
                    for line in f:
                        if line.startswith(("voluntary_ctxt_switches",
                                            "nonvoluntary_ctxt_switches")):
                            total += int(line.split()[1])
            return total

        with xh.Session() as s, e2e.evidence(s, "hover"):
            app = self.start(s)
            x0, y0 = s.to_screen(app.wid, 20, 20)
            time.sleep(0.3)
            before = switches(app.proc.pid)
            moves = []
            for i in range(100):
                moves += ["mousemove", str(x0 + i % 50 * 4), str(y0 + i % 7 * 10), "sleep", "0.005"]
            s.run(["xdotool", *moves])
            time.sleep(0.3)
            # Motion without a button held is not even sent to us (it was two
            # thread hand-overs a move).
            self.assertLess(switches(app.proc.pid) - before, 5)

            # A menu still highlights the item under a pointer that only hovers.
            s.click(app.wid, *e2e.PANEL, button=3)
            at = s.to_screen(app.wid, *e2e.PANEL)
            e2e.wait_until(lambda: s.screenshot().pixel(at[0] + 4, at[1] + 4) == MENU_BACKGROUND,
                           what="the menu on screen")
            s.move_pointer_to(at[0] + 30, at[1] + 10)
            e2e.wait_until(lambda: s.screenshot().pixel(at[0] + 4, at[1] + 10) == MENU_HIGHLIGHT,
                           what="the hovered item highlighted")
            s.key("Escape")
            self.assertEqual(app.close(), 0)

    def test_the_keyboard_reaches_every_cell(self):
        with xh.Session() as s, e2e.evidence(s, "cells_by_keyboard"):
            app = self.start(s)
            cells = s.screenshot(app.wid)
            # The cells have the focus from the start.
            s.key("Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Home")
            # Each corner in turn: along the row, down the column, back along the row.
            for keys, (col, row) in (((), (0, 0)), (("End",), (31, 0)),
                                     (("Down",) * 7, (31, 7)), (("Home",), (0, 7)),
                                     (("Up", "Right"), (1, 6))):
                if keys:
                    s.key(*keys)
                app.wait_for_pixel(e2e.CAPTION, cells.pixel(*e2e.cell(col, row)))
                # The picked cell carries the focus frame on its edge.
                x, y = e2e.cell(col, row)
                self.assertEqual(app.pixel((x - 3, y)), "#0000E5", (col, row))
            s.screenshot(app.wid, png="focused-cell.png")
            self.assertEqual(app.close(), 0)

    def test_ctrl_q_and_ctrl_w_store_the_settings_as_the_close_button_does(self):
        for key in ("ctrl+q", "ctrl+w"):
            with xh.Session() as s, e2e.evidence(s, f"close_{key}"):
                app = self.start(s)
                s.move_window(app.wid, 200, 220)
                e2e.wait_until(lambda: (s.geometry(app.wid).x, s.geometry(app.wid).y) == (200, 220),
                               what="moved")
                s.hover(app.wid, *e2e.PANEL)
                s.key(key)
                self.assertEqual(app.proc.wait(5), 0, key)
                self.assertEqual(e2e.read_settings(s), (200.0, 220.0, (216, 216, 216, 0)), key)


if __name__ == "__main__":
    e2e.main()
