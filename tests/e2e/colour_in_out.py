#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The colour in and out of the window with programs we did not write: the clipboard
keys read and fed by xclip, the caption band dragged onto a zenity entry and a yad
colour button, and a yad colour button dragged onto the window."""

import os
import subprocess
import time
import unittest

import e2e_support as e2e
from e2e_support import xh

# Our scripted X client: here it holds the clipboard and never answers.
SOURCE = os.environ.get("SWATCHWELL_XDND_SOURCE", "")

# Windows kept apart: the server keeps no backing store.
ENTRY_AT = (600, 60)
YAD_AT = (500, 300)
BLUE = "#3366FF"


def clipboard(s, target=None):
    argv = ["xclip", "-o", "-selection", "clipboard"]
    if target:
        argv += ["-t", target]
    return s.run(argv, check=False)


class ColourInOut(unittest.TestCase):
    @staticmethod
    def drag_cancelled(s, start, end):
        """A drag from `start` to `end` that presses Escape before the release."""
        (x1, y1), (x2, y2) = start, end
        s.move_pointer_to(x1, y1)
        time.sleep(0.2)
        s.run(["xdotool", "mousedown", "1"])
        try:
            for step in (3, 6, 10, 14):
                s.run(["xdotool", "mousemove", "--sync", str(x1 + step), str(y1 + step)])
            s.move_pointer_to(x2, y2)
            s.run(["xdotool", "mousemove", "--sync", str(x2 + 1), str(y2)])
            time.sleep(0.2)
            s.run(["xdotool", "key", "Escape"])
            time.sleep(0.2)
        finally:
            s.run(["xdotool", "mouseup", "1"], check=False)

    def test_keys_copy_and_paste_through_the_clipboard(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "colour_in_out-keys"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FF0000")

            s.key("ctrl+c")
            e2e.wait_until(lambda: clipboard(s) == "#FF0000", what="#FF0000 on the clipboard")
            self.assertEqual(set(clipboard(s, "TARGETS").split()),
                             {"TARGETS", "TIMESTAMP", "UTF8_STRING", "text/plain", "STRING",
                              "application/x-color"})
            for target in ("UTF8_STRING", "text/plain", "STRING"):
                self.assertEqual(clipboard(s, target), "#FF0000", target)
            # A type we do not hold is refused at once, not left waiting.
            refused = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "image/png"],
                                     env=s.env, capture_output=True, text=True, timeout=5)
            self.assertNotEqual(refused.returncode, 0)
            self.assertIn("image/png not available", refused.stderr)
            s.key("ctrl+shift+c")
            e2e.wait_until(lambda: clipboard(s) == "rgb(255, 0, 0)",
                           what="rgb(255, 0, 0) on the clipboard")

            # Another program's text is taken as the same text dropped would be.
            subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=b"#3366FF",
                           env=s.env, check=True, timeout=10)
            # xclip takes the selection in a child after it returns.
            e2e.wait_until(lambda: clipboard(s) == BLUE, what="xclip holding the clipboard")
            s.key("ctrl+v")
            app.wait_for_output(" *dragged text/plain* '#3366FF' '7' \n")
            app.wait_for_pixel(e2e.PANEL, BLUE)
            self.assertEqual(app.pixel(e2e.CAPTION), BLUE)

            # Our own copy comes back as the colour it offers.
            app.click(e2e.WHITE_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FFFFFF")
            s.key("ctrl+c")
            e2e.wait_until(lambda: clipboard(s) == "#FFFFFF", what="#FFFFFF on the clipboard")
            s.key("ctrl+v")
            app.wait_for_output(" *dragged application/x-color* '#FFFFFF' \n")
            app.wait_for_pixel(e2e.PANEL, "#FFFFFF")

            self.assertEqual(app.close(), 0)
            _, _, remembered = e2e.read_settings(s)
            self.assertEqual(remembered, (216, 216, 216, 0), "a paste is not remembered")

    @unittest.skipUnless(os.access(SOURCE, os.X_OK), "SWATCHWELL_XDND_SOURCE names no program")
    def test_a_silent_clipboard_owner_changes_nothing_and_never_blocks_the_window(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "colour_in_out-silent"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            owner = s.start([SOURCE, "--own-selection", "CLIPBOARD", "--never-answer",
                             "--timeout", "20"], stdout=subprocess.PIPE)
            self.assertEqual(owner.popen.stdout.readline(), b"owned\n")

            s.hover(wid, *e2e.PANEL)
            s.key("ctrl+v")
            # The window answers a click while the paste still waits for the owner.
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FF0000")
            self.assertNotIn("clipboard not read", app.output())
            app.wait_for_output("swatchwell: clipboard not read: the source did not answer\n")
            # One line for one failure: the read's reason, not a second guess at it.
            self.assertNotIn("nothing to paste", app.output())
            self.assertEqual(app.pixel(e2e.PANEL), e2e.GREY)
            self.assertNotIn("dragged", app.output())
            self.assertEqual(app.close(), 0)

    def test_drags_out_to_zenity_and_yad_and_in_from_yad(self):
        with xh.Session() as s, e2e.evidence(s, "colour_in_out-drags"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            yad = s.start(["yad", "--form", "--title", "yad colour", "--field=Colour:CLR", BLUE],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            yad_wid = s.find_window("yad colour", timeout=15.0)
            s.move_window(yad_wid, *YAD_AT)
            button = e2e.wait_until(lambda: s.screenshot(yad_wid).centre_of(BLUE),
                                    what="the yad colour button")

            # A colour button's colour: taken as its hex text would be.
            s.drag_between(yad_wid, *button, wid, *e2e.PANEL)
            app.wait_for_output(" *dragged application/x-color* '#3366FF' \n")
            app.wait_for_pixel(e2e.PANEL, BLUE)
            self.assertEqual(app.pixel(e2e.CAPTION), BLUE)

            # Dropped back onto our own window: nothing happens.
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FF0000")
            before = app.output()
            s.drag_between(wid, *e2e.CAPTION, wid, *e2e.SAVE_BUTTON)
            time.sleep(0.3)
            self.assertEqual(app.output(), before)
            self.assertEqual(app.pixel(e2e.PANEL), BLUE)
            self.assertEqual(app.pixel(e2e.CAPTION), "#FF0000")

            # Onto a text field: the hex text.
            entry_proc, entry, _ = s.zenity_entry("", "hex target", at=ENTRY_AT)
            field = e2e.wait_until(lambda: s.screenshot(entry).centre_of("#FFFFFF"),
                                   what="the empty entry")
            # Escape before the release cancels: the entry gets the text once.
            self.drag_cancelled(s, s.to_screen(wid, *e2e.CAPTION), s.to_screen(entry, *field))
            s.drag_between(wid, *e2e.CAPTION, entry, *field)
            s.key("Return", wid=entry)
            out, _ = entry_proc.popen.communicate(timeout=10)
            self.assertEqual(out, b"#FF0000\n")

            # Onto the colour button: its colour, as yad reports it on OK.
            s.drag_between(wid, *e2e.CAPTION, yad_wid, *button)
            s.wait_for_pixel(yad_wid, *button, "#FF0000")
            g = s.geometry(yad_wid)
            s.click(yad_wid, g.width - 47, g.height - 22)  # OK, beside Cancel
            out, _ = yad.popen.communicate(timeout=10)
            self.assertEqual(out.decode().strip().upper(), "#FF0000|")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
