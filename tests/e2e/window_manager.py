#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The window among window managers: where it comes back without one and under openbox,
the hints a window manager reads, closing asked by other clients, and a window manager
that never grants the map."""

import os
import re
import signal
import socket
import unittest

import e2e_support as e2e
from e2e_support import xh


def start_and_check_position(test, s, exe, where, log):
    """Starts the program, checks its content area is at `where`; returns the App."""
    app = e2e.App(s, exe, log=log)
    wid = app.window()
    app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
    g = s.geometry(wid)
    test.assertEqual((g.x, g.y, g.width, g.height), (*where, 281, 139), log)
    return app


class Position(unittest.TestCase):
    def test_the_window_comes_back_exactly_where_it_was(self):
        for wm in (None, "openbox"):
            with self.subTest(window_manager=wm), xh.Session(dbus=False, window_manager=wm) as s, \
                    e2e.evidence(s, f"position-{wm}"):
                exe = e2e.install_copy(s)
                # Three starts and closes without a move: never a pixel of creep.
                for run in range(3):
                    app = start_and_check_position(self, s, exe, (30, 50), f"still-{run}.log")
                    self.assertEqual(app.close(), 0)
                    self.assertEqual(e2e.read_settings(s)[:2], (30.0, 50.0))
                # Moved once, then started twice more.
                app = start_and_check_position(self, s, exe, (30, 50), "moved.log")
                s.move_window(app.wid, 400, 300)
                e2e.wait_until(lambda: (lambda g: (g.x, g.y))(s.geometry(app.wid)) == (400, 300),
                               what="moved")
                app.click(e2e.RED_CELL)  # handled after the move, so the move has been seen
                app.wait_for_pixel(e2e.CAPTION, "#FF0000")
                self.assertEqual(app.close(), 0)
                self.assertEqual(e2e.read_settings(s)[:2], (400.0, 300.0))
                for run in range(2):
                    app = start_and_check_position(self, s, exe, (400, 300), f"after-{run}.log")
                    self.assertEqual(app.close(), 0)
                    self.assertEqual(e2e.read_settings(s)[:2], (400.0, 300.0))


def xprop(s, wid, *names):
    return s.run(["xprop", "-id", str(wid), *names])


class UnderOpenbox(unittest.TestCase):
    def test_hints_read_back_with_xprop(self):
        with xh.Session(dbus=False, window_manager="openbox") as s, e2e.evidence(s, "hints"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            out = xprop(s, wid)
            for expected in (
                'WM_NAME(STRING) = "Swatchwell"',
                '_NET_WM_NAME(UTF8_STRING) = "Swatchwell"',
                'WM_CLASS(STRING) = "swatchwell", "swatchwell"',
                f"_NET_WM_PID(CARDINAL) = {app.proc.pid}",
                f'WM_CLIENT_MACHINE(STRING) = "{socket.gethostname()}"',
                "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL",
                "program specified minimum size: 281 by 139",
                "program specified maximum size: 281 by 139",
                "window gravity: Static",
                "Icon (16 x 16)", "Icon (32 x 32)", "Icon (48 x 48)",
            ):
                self.assertIn(expected, out)
            protocols = re.search(r"WM_PROTOCOLS\(ATOM\): protocols\s+(.*)", out).group(1)
            self.assertEqual(sorted(protocols.replace(",", " ").split()),
                             ["WM_DELETE_WINDOW", "_NET_WM_PING"])
            self.assertNotIn("WM_TRANSIENT_FOR", out)
            self.assertNotIn("window id # of group leader", out)
            # What the window manager made of the hints.
            actions = xprop(s, wid, "_NET_WM_ALLOWED_ACTIONS")
            for allowed in ("_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE",
                            "_NET_WM_ACTION_MINIMIZE"):
                self.assertIn(allowed, actions)
            for refused in ("MAXIMIZE", "_NET_WM_ACTION_RESIZE"):
                self.assertNotIn(refused, actions)
            self.assertEqual(app.close(), 0)

    def test_a_close_asked_by_another_client_ends_the_program(self):
        for how in ("_NET_CLOSE_WINDOW", "xdotool windowclose"):
            with self.subTest(how), xh.Session(dbus=False, window_manager="openbox") as s, \
                    e2e.evidence(s, f"closed-{how.split()[-1]}"):
                app = e2e.App(s, e2e.install_copy(s))
                wid = app.window()
                s.move_window(wid, 123, 77)
                app.click(e2e.RED_CELL)
                app.wait_for_pixel(e2e.CAPTION, "#FF0000")
                if how == "_NET_CLOSE_WINDOW":
                    xh.x11_wire.request_wm_close(s.display, wid)
                else:
                    s.run(["xdotool", "windowclose", str(wid)])
                self.assertEqual(app.proc.wait(5), 0)
                self.assertEqual(e2e.read_settings(s)[:2], (123.0, 77.0))


    def test_a_second_start_brings_the_window_back_to_the_front(self):
        with xh.Session(dbus=False, window_manager="openbox") as s, e2e.evidence(s, "raised"):
            exe = e2e.install_copy(s)
            app = e2e.App(s, exe)
            wid = app.window()
            map_state = lambda: s.run(["xwininfo", "-id", str(wid)])  # noqa: E731
            s.run(["xdotool", "windowminimize", str(wid)])
            e2e.wait_until(lambda: "IsUnMapped" in map_state(), what="the window minimised")
            s.run([exe])  # hands over a request to come to the front, and exits
            e2e.wait_until(lambda: "IsViewable" in map_state(), what="the window restored")
            e2e.wait_until(lambda: f"0x{wid:x}" in s.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]),
                           what="the window active")
            self.assertEqual(app.close(), 0)


class NeverMapped(unittest.TestCase):
    def test_sigterm_and_later_starts_work_while_the_map_is_never_granted(self):
        with xh.Session(dbus=False, window_manager="never-map") as s, \
                e2e.evidence(s, "never_mapped"):
            exe = e2e.install_copy(s)
            app = e2e.App(s, exe, log="first.log")
            app.wait_for_output(app.dir + "/\n")
            with self.assertRaises(xh.HarnessError):
                s.find_window(e2e.TITLE, timeout=0.5)  # asked for, never shown

            # A later start hands its file to the running one, which takes it.
            path = e2e.make_colour_file(s.dir, "blue.rgb", (10, 20, 200, 255))
            later = e2e.App(s, exe, args=[path], log="later.log")
            self.assertEqual(later.proc.wait(5), 0, later.output())
            app.wait_for_output(f"RR. . . {path}\n")
            app.wait_for_output(">>> *dragged RGBCOLOR* '0A14C8'\n")

            # SIGTERM closes it like the close button: the file's colour is stored.
            os.remove(e2e.settings_path(s))
            app.proc.popen.send_signal(signal.SIGTERM)
            self.assertEqual(app.proc.wait(5), 0)
            self.assertEqual(e2e.read_settings(s), (30.0, 50.0, (10, 20, 200, 255)))


if __name__ == "__main__":
    e2e.main()
