#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The harness's X server is the one its clients reach: a display number that another
server, or a stand-in, answers on is never taken, even when it looked free at first."""

import os
import socket
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import xharness as xh  # noqa: E402


class StandIn:
    """Something that listens on a display's abstract socket, as a server elsewhere on the
    machine (another network namespace's /tmp) does, and hangs up on every client."""

    def __init__(self, display):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.bind(f"\0/tmp/.X11-unix/X{display}")
        self.sock.listen(8)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            conn.close()

    def close(self):
        self.sock.shutdown(socket.SHUT_RDWR)
        self.sock.close()
        self.thread.join(5)


def reaches_our_server(session):
    """An ordinary Xlib client, started with the session's DISPLAY, talks to a server."""
    done = subprocess.run(["xprop", "-root", "_NET_NONE"], env=session.env,
                          capture_output=True, text=True, timeout=10)
    return done.returncode == 0


class DisplayChoice(unittest.TestCase):
    def taken_number(self):
        """A free number with a stand-in on its abstract socket."""
        display = xh._free_display(300 + os.getpid() % 500)
        stand_in = StandIn(display)
        self.addCleanup(stand_in.close)
        return display

    def test_free_display_skips_lock_files_socket_files_and_abstract_sockets(self):
        first = xh._free_display(900 + os.getpid() % 500)
        while any(xh._free_display(n) != n for n in range(first, first + 4)):
            first = xh._free_display(first + 4)
        lock = f"/tmp/.X{first}-lock"
        with open(lock, "x") as f:
            f.write("%10d\n" % os.getpid())
        self.addCleanup(os.remove, lock)
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        file_socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        file_socket.bind(f"/tmp/.X11-unix/X{first + 1}")
        self.addCleanup(os.remove, f"/tmp/.X11-unix/X{first + 1}")
        self.addCleanup(file_socket.close)
        stand_in = StandIn(first + 2)
        self.addCleanup(stand_in.close)
        self.assertEqual(xh._free_display(first), first + 3)

    def test_the_first_number_tried_comes_from_the_environment(self):
        first = xh._free_display(1300 + os.getpid() % 500)
        saved = os.environ.get(xh.FIRST_DISPLAY_VARIABLE)
        self.addCleanup(lambda: os.environ.pop(xh.FIRST_DISPLAY_VARIABLE, None) if saved is None
                        else os.environ.__setitem__(xh.FIRST_DISPLAY_VARIABLE, saved))
        os.environ[xh.FIRST_DISPLAY_VARIABLE] = str(first)
        with xh.Session(dbus=False) as s:
            self.assertGreaterEqual(s.display, first)
            self.assertTrue(reaches_our_server(s))
        for bad in ("x", "-1", "0", "99999"):
            with self.subTest(bad=bad):
                os.environ[xh.FIRST_DISPLAY_VARIABLE] = bad
                with self.assertRaises(xh.HarnessError):
                    xh.Session(dbus=False)
        os.environ.pop(xh.FIRST_DISPLAY_VARIABLE)
        self.assertEqual(xh.first_display(), 100)

    def test_a_number_taken_after_it_looked_free_is_left_for_the_next(self):
        for hideable in (False, True):
            with self.subTest(hideable=hideable):
                taken = self.taken_number()
                numbers = iter([taken])
                real = xh._free_display
                # The stand-in arrives between the look and the start.
                xh._free_display = lambda first=100: next(numbers, None) or real(first)
                try:
                    with xh.Session(dbus=False, hideable=hideable) as s:
                        self.assertNotEqual(s.display, taken)
                        self.assertTrue(reaches_our_server(s))
                finally:
                    xh._free_display = real


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
