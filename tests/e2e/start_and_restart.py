#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""First start, picking and typing a colour, saving it three ways, moving, closing and
starting again: the program as a user meets it."""

import os
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh

DEFAULT_SETTINGS = bytes.fromhex("0000F041 00004842 D8D8D800")
MIME = b"image/x-rgbcolor"


class StartAndRestart(unittest.TestCase):
    def assert_colour_file(self, s, path, rgba):
        hex_text = e2e.hex_colour(rgba)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), hex_text.encode())
        attrs = e2e.attributes(s, path)
        dez = "%d %d %d" % tuple(rgba[:3])
        self.assertEqual(attrs.get("user.RGBCOLOR"), b"RGBC" + bytes(rgba))
        self.assertEqual(attrs.get("user.hex_color"), b"CSTR" + hex_text.encode() + b"\0")
        self.assertEqual(attrs.get("user.dez_color"), b"CSTR" + dez.encode() + b"\0")
        self.assertEqual(attrs.get("user.BEOS:TYPE"), b"MIMS" + MIME + b"\0")
        self.assertEqual(attrs.get("user.mime_type"), MIME)
        for name, code, size in (("L", b"ICON", 1024), ("M", b"MICN", 256)):
            icon = attrs.get(f"user.BEOS:{name}:STD_ICON", b"")
            self.assertEqual((icon[:4], len(icon) - 4), (code, size), name)
            self.assertEqual(len(set(icon[4:])), 1, f"{name} icon is not one solid index")

    def save(self, app, s, base_name, rgba):
        path = os.path.join(app.dir, base_name + ".rgb")
        app.click(e2e.SAVE_BUTTON)
        app.wait_for_output(f"FileToSave: '{path}'")
        # The content reaches the file last, after the attributes.
        e2e.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == 7,
                       what=f"{path} written")
        self.assert_colour_file(s, path, rgba)

    def test_first_start_pick_type_save_move_close_restart(self):
        with xh.Session() as s, e2e.evidence(s, "start_and_restart"):
            exe = e2e.install_copy(s)
            app = e2e.App(s, exe, log="first.log")
            wid = app.window()

            # First start: defaults written, our own directory announced.
            app.wait_for_output(app.dir + "/\n")
            self.assertIn("Settings geschrieben..\n", app.output())
            with open(e2e.settings_path(s), "rb") as f:
                self.assertEqual(f.read(), DEFAULT_SETTINGS)

            # The frame (30, 50) to (310, 188) has inclusive right and bottom edges.
            g = s.geometry(wid)
            self.assertEqual((g.x, g.y, g.width, g.height), (30, 50, 281, 139))
            self.assertEqual(e2e.size_limits(s, wid), ((281, 139), (281, 139)))  # fixed size
            shot = s.screenshot(wid, png="first-start.png")
            self.assertEqual(shot.pixel(*e2e.CAPTION), e2e.GREY)
            self.assertEqual(shot.pixel(*e2e.PANEL), e2e.GREY)
            self.assertEqual(shot.pixel(*e2e.RED_FIELD), "#FFFFFF")  # the field's digit box

            # A picked cell recolours the caption band only.
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FF0000")
            self.assertEqual(app.pixel(e2e.PANEL), e2e.GREY)

            # FF0000 is Red1: the name option is enabled; ticked, it names the file.
            app.click(e2e.NAME_OPTION)
            self.save(app, s, "Red1", (255, 0, 0, 255))
            self.assertEqual(app.output().count("NO ShortDescription !\n"), 1)

            # Typing into the red field: arriving selects the value, digits replace it.
            app.click(e2e.RED_FIELD)
            s.type_text("200")
            s.key("Return")
            app.wait_for_pixel(e2e.CAPTION, "#C80000")
            self.assertEqual(app.pixel(e2e.PANEL), e2e.GREY)

            # C80000 has no name: the ticked but disabled name option is ignored.
            self.save(app, s, "C80000", (200, 0, 0, 255))
            app.click(e2e.DEZ_OPTION)
            self.save(app, s, "200-0-0", (200, 0, 0, 255))
            # Clicking the option that is on keeps it on: still decimal names.
            app.click(e2e.DEZ_OPTION)
            self.save(app, s, "200-0-0", (200, 0, 0, 255))
            # Dragging over the cells picks the cell under the release.
            app.click(e2e.HEX_OPTION)
            s.hover(wid, *e2e.cell(0, 0))
            s.run(["xdotool", "mousedown", "1"])
            for col in (8, 20, 31):
                s.hover(wid, *e2e.cell(col, 0))
            s.run(["xdotool", "mouseup", "1"])
            app.wait_for_pixel(e2e.CAPTION, "#FFFFFF")
            self.save(app, s, "White", (255, 255, 255, 255))
            self.assertEqual(app.output().count("NO ShortDescription !\n"), 1)
            self.assertEqual(sorted(f for f in os.listdir(app.dir) if f.endswith(".rgb")),
                             ["200-0-0.rgb", "C80000.rgb", "Red1.rgb", "White.rgb"])

            # Moved and closed: the new corner is stored, the picked colour is not.
            s.move_window(wid, 400, 300)
            g = s.geometry(wid)
            self.assertEqual((g.x, g.y, g.width, g.height), (400, 300, 281, 139))
            self.assertEqual(app.close(), 0)
            self.assertEqual(e2e.read_settings(s), (400.0, 300.0, (216, 216, 216, 0)))

            # Restart: the remembered place and background, no defaults written.
            again = e2e.App(s, exe, log="second.log")
            wid = again.window()
            g = s.geometry(wid)
            self.assertEqual((g.x, g.y), (400, 300))
            again.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            self.assertEqual(again.pixel(e2e.PANEL), e2e.GREY)
            self.assertNotIn("Settings geschrieben", again.output())
            self.assertEqual(again.close(), 0)

    def test_remembered_positions_are_used_as_they_stand(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "remembered_positions"):
            exe = e2e.install_copy(s)
            # Off-screen positions are used as they stand; a coordinate that
            # is no number falls back to its default. The size never changes.
            for x, y in ((100.0, 200.0), (-200.0, -100.0), (float("nan"), float("inf"))):
                with self.subTest(x=x, y=y):
                    e2e.write_settings(s, x, y, (10, 20, 30, 255))
                    with open(e2e.settings_path(s), "rb") as f:
                        stored = f.read()
                    app = e2e.App(s, exe, log=f"at-{x}-{y}.log")
                    try:
                        wid = app.window()
                        g = s.geometry(wid)
                        self.assertEqual((g.width, g.height), (281, 139))
                        if x != x:
                            self.assertEqual((g.x, g.y), (30, 50))
                            stored = e2e.settings_bytes(30.0, 50.0, (10, 20, 30, 255))
                        if x == 100.0:
                            self.assertEqual((g.x, g.y), (100, 200))
                            app.wait_for_pixel(e2e.PANEL, "#0A141E")
                            self.assertEqual(app.pixel(e2e.CAPTION), "#0A141E")
                        self.assertEqual(app.close(), 0)
                    finally:
                        xh.end_process(app.proc.popen)
                    with open(e2e.settings_path(s), "rb") as f:
                        self.assertEqual(f.read(), stored)

    def test_drawn_larger_on_a_dense_screen_positions_stay_in_pixels(self):
        # Xft.dpi from the server's resources, or GDK_SCALE, which wins.
        for dpi, env, scale in (("192", {}, 2), ("96", {"GDK_SCALE": "3"}, 3)):
            with self.subTest(dpi=dpi, env=env), xh.Session(dbus=False) as s, \
                    e2e.evidence(s, f"scale-{scale}"):
                subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True,
                               env=s.env, check=True, timeout=10)
                exe = e2e.install_copy(s)
                app = e2e.App(s, exe, env=env)
                wid = app.window()
                g = s.geometry(wid)
                self.assertEqual((g.x, g.y, g.width, g.height), (30, 50, 281 * scale, 139 * scale))

                def at(point):
                    return (point[0] * scale + scale // 2, point[1] * scale + scale // 2)

                app.wait_for_pixel(at(e2e.CAPTION), e2e.GREY)
                app.click(at(e2e.RED_CELL))
                app.wait_for_pixel(at(e2e.CAPTION), "#FF0000")
                s.move_window(wid, 200, 100)
                app.click(at(e2e.WHITE_CELL))  # handled after the move
                app.wait_for_pixel(at(e2e.CAPTION), "#FFFFFF")
                self.assertEqual(app.close(), 0)
                self.assertEqual(e2e.read_settings(s)[:2], (200.0, 100.0))


if __name__ == "__main__":
    e2e.main()
