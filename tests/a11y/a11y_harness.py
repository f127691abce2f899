# SPDX-License-Identifier: MIT
"""What the accessibility scenarios share: a private X server and session bus (xharness),
the accessibility bus started on it the way a desktop starts it, and a program that
publishes a window on that bus and is driven through its stdin.

A11ySession(...) raises unittest.SkipTest, with the reason, when the bus launcher or its
bus cannot start; every process it started is ended, by PID, when it closes.
"""

import os
import queue
import re
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "lib"))
import xharness as xh  # noqa: E402

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class A11ySession(xh.Session):
    """An xharness.Session with the accessibility bus running; self.a11y_address holds
    its address and self.env carries it (AT_SPI_BUS_ADDRESS) to programs started here.

    a11y_bus=False: the bus is started later, with start_a11y_bus(), which leaves the
    address on the root window (AT_SPI_BUS) only, as a desktop starting it late does."""

    def __init__(self, a11y_bus=True, **kwargs):
        super().__init__(dbus=True, **kwargs)
        self.env.pop("NO_AT_BRIDGE", None)
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        self.a11y_address = None
        if a11y_bus:
            self.start_a11y_bus()
            self.env["AT_SPI_BUS_ADDRESS"] = self.a11y_address

    def start_a11y_bus(self):
        try:
            self.a11y_address = self._start_a11y_bus()
        except BaseException:
            self.close()
            raise
        return self.a11y_address

    def _gdbus(self, *args, check=True):
        return self.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
                         "--object-path", "/org/a11y/bus", *args], check=check)

    def _start_a11y_bus(self, timeout=10.0):
        if not os.access(LAUNCHER, os.X_OK):
            raise unittest.SkipTest(f"no accessibility bus launcher ({LAUNCHER}): "
                                    "install at-spi2-core")
        # The private session bus activates nothing, so the launcher is started here.
        launcher = self.start([LAUNCHER], stdout="a11y-launcher.log", stderr=subprocess.STDOUT)
        self.launcher = launcher
        deadline = time.monotonic() + timeout
        while True:
            done = subprocess.run(
                ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                 "--object-path", "/org/freedesktop/DBus",
                 "--method", "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus"],
                env=self.env, capture_output=True, text=True, timeout=5)
            if "true" in done.stdout:
                break
            if not launcher.running() or time.monotonic() > deadline:
                raise unittest.SkipTest("the accessibility bus launcher did not start: "
                                        + self.log("a11y-launcher.log"))
            time.sleep(0.05)
        self._gdbus("--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status",
                    "IsEnabled", "<true>")
        reply = self._gdbus("--method", "org.a11y.Bus.GetAddress", check=False)
        found = re.search(r"\('([^']+)',\)", reply)
        if not found:
            raise unittest.SkipTest(f"the accessibility bus has no address: {reply.strip()}")
        return found.group(1)

    def a11y_bus_pid(self):
        """The accessibility bus daemon the launcher started for this session."""
        for task in os.listdir(f"/proc/{self.launcher.pid}/task"):
            with open(f"/proc/{self.launcher.pid}/task/{task}/children") as f:
                for pid in f.read().split():
                    with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                        if b"dbus-daemon" in cmdline.read():
                            return int(pid)
        raise AssertionError("the launcher runs no bus daemon")

    def log(self, name):
        try:
            with open(os.path.join(self.dir, name), errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return ""


class DrivenProgram:
    """A program started in the session with a pipe to its stdin; its stdout lines are
    collected as they come."""

    def __init__(self, session, argv, env=None):
        self.lines = queue.Queue()
        self.seen = []
        self.process = session.start(argv, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=None)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for raw in self.process.popen.stdout:
            self.lines.put(raw.decode(errors="replace").rstrip("\n"))

    def send(self, command):
        self.process.popen.stdin.write((command + "\n").encode())
        self.process.popen.stdin.flush()

    def expect(self, pattern, timeout=10.0):
        """The first line from now on matching the regular expression; raises on timeout."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no line matching {pattern!r}; seen: {self.seen[-10:]}")
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            self.seen.append(line)
            if re.search(pattern, line):
                return line
