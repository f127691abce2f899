#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Drops from our own scripted XDND source ($SWATCHWELL_XDND_SOURCE), with and without a
window manager: every text type a source may offer alone, a colour, a type we do not
take, and a text that lists a file."""

import os
import socket
import unittest
import urllib.parse

import e2e_support as e2e
from e2e_support import xh

SOURCE = os.environ.get("SWATCHWELL_XDND_SOURCE", "")


@unittest.skipUnless(os.access(SOURCE, os.X_OK), "SWATCHWELL_XDND_SOURCE names no program")
class OwnDrags(unittest.TestCase):
    def drag(self, s, wid, *args):
        x, y = s.to_screen(wid, *e2e.PANEL)
        return s.run([SOURCE, "--window", str(wid), "--at", f"{x},{y}", "--timeout", "5", *args])

    def test_each_text_type_alone_a_colour_and_a_type_we_do_not_take(self):
        for wm in (None, "openbox"):
            with self.subTest(window_manager=wm), xh.Session(dbus=False, window_manager=wm) as s, \
                    e2e.evidence(s, f"own_drags-{wm}"):
                app = e2e.App(s, e2e.install_copy(s))
                wid = app.window()
                for types, text, shown in (
                    ("UTF8_STRING", "#3366FF", "'#3366FF' '7'"),
                    ("text/plain;charset=utf-8", "00AA11", "'00AA11' '6'"),
                    ("STRING", "#123456", "'#123456' '7'"),
                    ("text/plain", "#ABCDEF", "'#ABCDEF' '7'"),
                ):
                    out = self.drag(s, wid, "--types", types, "--data", text)
                    self.assertIn("status accept=1 action=XdndActionCopy", out, types)
                    self.assertIn("finished accepted=1", out, types)
                    app.wait_for_output(f" *dragged text/plain* {shown} \n")
                    app.wait_for_pixel(e2e.PANEL, "#" + text.lstrip("#"))

                # A colour is taken; what the window does with it is its own affair.
                out = self.drag(s, wid, "--types", "application/x-color",
                                "--colour", "4369,8738,13107,65535")
                self.assertIn("finished accepted=1", out)
                # Nothing we take: refused at once, the window goes on as before.
                out = self.drag(s, wid, "--types", "image/png", "--data", "x")
                self.assertIn("status accept=0", out)
                self.assertIn("left", out)
                app.click(e2e.RED_CELL)
                app.wait_for_pixel(e2e.CAPTION, "#FF0000")
                self.assertEqual(app.close(), 0)

    def test_a_text_listing_a_file_of_this_host_drops_the_file(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "own_drags-file-text"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            saved = e2e.save_red_through_the_window(app)
            app.click(e2e.WHITE_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FFFFFF")

            # Some sources offer a file list only as text, naming this host.
            listed = f"file://{socket.gethostname()}{urllib.parse.quote(saved)}\r\n"
            out = self.drag(s, wid, "--types", "text/plain", "--data", listed)
            self.assertIn("finished accepted=1", out)
            app.wait_for_output(" *dragged RGBCOLOR* 'FF0000'\n")
            app.wait_for_pixel(e2e.PANEL, "#FF0000")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
