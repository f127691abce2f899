#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Real drags from other programs: hex text from a GTK entry, then a saved colour file
from a file manager, and what the next start remembers of them."""

import os
import unittest

import e2e_support as e2e
from e2e_support import xh

# Windows kept apart: the server keeps no backing store, so an overlap would show in
# the other window's screenshots.
APP_AT = (30, 50)
ENTRY_AT = (600, 60)
FOLDER_AT = (420, 330)


class Drops(unittest.TestCase):
    def test_text_then_file_dropped_and_remembered(self):
        with xh.Session() as s, e2e.evidence(s, "drops"):
            exe = e2e.install_copy(s)
            app = e2e.App(s, exe)
            wid = app.window()

            # A colour file to drop later, saved by the program itself from a picked cell.
            saved = e2e.save_red_through_the_window(app)
            folder = os.path.join(s.dir, "swatches")
            os.makedirs(folder)
            os.rename(saved, os.path.join(folder, "FF0000.rgb"))

            # Hex text: panel and caption retint, the console shows what arrived.
            _, entry, point = s.zenity_entry("#FFAA33", "hex source", at=ENTRY_AT)
            s.drag_between(entry, *point, wid, *e2e.PANEL)
            app.wait_for_output(" *dragged text/plain* '#FFAA33' '7' \n")
            app.wait_for_pixel(e2e.PANEL, "#FFAA33")
            self.assertEqual(app.pixel(e2e.CAPTION), "#FFAA33")

            # The file: its RGBCOLOR comes back and becomes the remembered background.
            folder_wid = s.pcmanfm_folder(folder, at=FOLDER_AT)
            item = s.pcmanfm_item(folder_wid)
            before = app.output()
            s.drag_between(folder_wid, *item, wid, *e2e.PANEL)
            # pcmanfm now and then takes the scripted press without starting a drag (seen
            # once in many loaded runs): when nothing at all reached the window, the
            # gesture is made once more.
            try:
                e2e.wait_until(lambda: app.output() != before, 5.0, "anything dropped")
            except AssertionError:
                s.drag_between(folder_wid, *item, wid, *e2e.PANEL)
            # The parser's echo of the text's '#' has no line end of its own, so it
            # leads the next line.
            app.wait_for_output("'7' \n#>>> *dragged RGBCOLOR* 'FF0000'\n")
            app.wait_for_pixel(e2e.PANEL, "#FF0000")
            self.assertEqual(app.pixel(e2e.CAPTION), "#FF0000")

            self.assertEqual(app.close(), 0)
            x, y, colour = e2e.read_settings(s)
            self.assertEqual(((x, y), colour), (APP_AT, (255, 0, 0, 255)))

            # The next start opens with the dropped file's colour.
            again = e2e.App(s, exe, log="again.log")
            again.window()
            again.wait_for_pixel(e2e.PANEL, "#FF0000")
            self.assertEqual(again.pixel(e2e.CAPTION), "#FF0000")


if __name__ == "__main__":
    e2e.main()
