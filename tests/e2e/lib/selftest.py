#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Proves the harness against stand-in X programs (xlogo, xmessage, zenity, pcmanfm)."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xharness as xh  # noqa: E402

RED = "#FF0000"


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def wait_for(predicate, timeout=5.0):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


class Lifetime(unittest.TestCase):
    def test_private_environment_and_teardown_on_failure(self):
        pids = []
        with self.assertRaises(RuntimeError):
            with xh.Session() as s:
                self.assertNotEqual(s.env["HOME"], os.environ.get("HOME"))
                for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                            "XDG_RUNTIME_DIR"):
                    self.assertTrue(s.env[var].startswith(s.dir), var)
                self.assertEqual(os.stat(s.env["XDG_RUNTIME_DIR"]).st_mode & 0o777, 0o700)
                self.assertIn("DBUS_SESSION_BUS_ADDRESS", s.env)
                pids = [p.pid for p in s._owned] + [s.start(["xlogo"]).pid]
                s.find_window("xlogo")
                raise RuntimeError("test body failed")
        self.assertEqual(len(pids), 3)  # Xvfb, the bus, xlogo
        self.assertEqual([p for p in pids if alive(p)], [])

    def test_two_sessions_get_distinct_displays(self):
        with xh.Session(dbus=False) as a, xh.Session(dbus=False) as b:
            self.assertNotEqual(a.display, b.display)


class Windows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = xh.Session(dbus=False)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def test_find_window_matches_the_whole_name_only(self):
        self.s.start(["xlogo"])
        self.s.find_window("xlogo")
        for name in ("xlog", "logo", "x.ogo"):
            with self.assertRaises(xh.HarnessError):
                self.s.find_window(name, timeout=0.1)

    def test_move_geometry_and_pixels_agree_with_the_screen(self):
        self.s.start(["xmessage", "-name", "probe", "-xrm", "*background: #FF0000",
                      "-title", "probe", "hello"])
        wid = self.s.find_window("probe")
        self.s.move_window(wid, 333, 222)
        g = self.s.geometry(wid)
        self.assertEqual((g.x, g.y), (334, 223))  # moved corner plus the 1 px border
        image = self.s.screenshot(wid)
        self.assertEqual((image.width, image.height), (g.width, g.height))
        self.assertEqual(image.pixel(0, 0), RED)
        screen = self.s.screenshot()
        self.assertEqual(screen.pixel(g.x, g.y), RED)
        self.assertNotEqual(screen.pixel(g.x - 1, g.y - 1), RED)  # the border
        with self.assertRaises(xh.HarnessError):
            image.pixel(g.width, 0)

    def test_click_reaches_the_button_under_it(self):
        proc = self.s.start(["xmessage", "-title", "clicker", "-buttons", "Go:7",
                             "-xrm", "*Command.background: #FF0000", "press the red button"])
        wid = self.s.find_window("clicker")
        button = self.s.screenshot(wid).centre_of(RED)
        self.assertIsNotNone(button)
        self.s.click(wid, *button)
        self.assertEqual(proc.wait(5), 7)

    def test_close_window_asks_politely(self):
        proc = self.s.start(["xlogo", "-title", "closer"])
        wid = self.s.find_window("closer")
        self.s.close_window(wid)
        self.assertEqual(proc.wait(5), 0)
        self.assertFalse(self.s.window_exists(wid))

    def test_close_window_refuses_a_window_without_the_protocol(self):
        self.s.start(["xlogo", "-title", "noproto"])
        wid = self.s.find_window("noproto")
        # The root window takes part in no protocol.
        root = int(self.s.run(["xdotool", "search", "--maxdepth", "0", ""]).split()[0])
        with self.assertRaises(xh.HarnessError):
            self.s.close_window(root)
        self.assertTrue(self.s.window_exists(wid))


class GtkInput(unittest.TestCase):
    """Keyboard and drag-and-drop into GTK programs (a private session bus is needed)."""

    def setUp(self):
        self.s = xh.Session()
        self.addCleanup(self.s.close)

    def entry_text(self, proc, wid):
        self.s.key("Return", wid=wid)
        out, _ = proc.popen.communicate(timeout=5)
        return out.decode().rstrip("\n")

    def test_typed_text_and_keys_reach_a_gtk_entry(self):
        proc, wid, _ = self.s.zenity_entry("", "typing")
        self.s.type_text("#12ab34", wid=wid)
        self.s.key("BackSpace", "A")
        self.assertEqual(self.entry_text(proc, wid), "#12ab3A")

    def test_drag_selected_text_between_entries(self):
        target, twid, _ = self.s.zenity_entry("", "Target", at=(700, 400))
        _, swid, point = self.s.zenity_entry("#FFAA33", "Source", at=(50, 50))
        self.s.drag_between(swid, *point, twid, *point)
        self.assertEqual(self.entry_text(target, twid), "#FFAA33")

    def test_drag_a_file_between_folder_windows(self):
        src, dst = os.path.join(self.s.dir, "from"), os.path.join(self.s.dir, "to")
        os.makedirs(src)
        os.makedirs(dst)
        with open(os.path.join(src, "swatch.rgb"), "w") as f:
            f.write("#FFAA33")
        swid = self.s.pcmanfm_folder(src, at=(0, 0))
        dwid = self.s.pcmanfm_folder(dst, at=(640, 300))
        item = self.s.pcmanfm_item(swid)
        g = self.s.geometry(dwid)
        self.s.drag_between(swid, *item, dwid, g.width * 2 // 3, g.height // 2)
        landed = os.path.join(dst, "swatch.rgb")
        self.assertTrue(wait_for(lambda: os.path.exists(landed)), os.listdir(dst))
        with open(landed) as f:
            self.assertEqual(f.read(), "#FFAA33")


if __name__ == "__main__":
    unittest.main(verbosity=2)
