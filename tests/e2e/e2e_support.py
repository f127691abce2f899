# SPDX-License-Identifier: MIT
"""What the Swatchwell end-to-end scenarios share: a private copy of the program per
test, its console output, window geometry, colour files and the settings file.

Each scenario script takes the built executable as its only argument. On a failure the
whole screen and every console log of the session are kept under the artifacts
directory ($SWATCHWELL_E2E_ARTIFACTS, else ./e2e-artifacts).
"""

import contextlib
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import xharness as xh  # noqa: E402,F401  (re-exported for the scenarios)
from needs import run_unittests  # noqa: E402

TITLE = "Swatchwell"
GREY = "#D8D8D8"  # the default background, BeBackgroundGrey
SETTINGS = "Tincel_settings"

# Window coordinates of the parts the scenarios touch.
CAPTION = (10, 13)  # inside the caption band, clear of its text
PANEL = (184, 110)  # bare panel between the check boxes and the button
NAME_OPTION = (12, 93)
HEX_OPTION = (12, 109)
DEZ_OPTION = (12, 125)
SAVE_BUTTON = (231, 118)
RED_FIELD = (240, 35)  # the red entry field's digit box, right of the cells


def cell(col, row):
    """Centre of a colour cell: 32 columns by 8 rows of 6-pixel cells from (5, 28)."""
    return (5 + col * 6 + 3, 28 + row * 6 + 3)


RED_CELL = cell(0, 4)  # FF0000, named Red1
WHITE_CELL = cell(31, 0)


EXE = None  # the built program, set by main()


def executable():
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-SWATCHWELL [unittest options]")
    return os.path.abspath(sys.argv[1])


def main():
    """unittest.main over the script's tests, with the executable taken off argv."""
    global EXE
    EXE = executable()
    sys.exit(run_unittests([sys.argv[0]] + sys.argv[2:]))


def artifacts_dir():
    path = os.environ.get("SWATCHWELL_E2E_ARTIFACTS") or os.path.join(os.getcwd(),
                                                                    "e2e-artifacts")
    os.makedirs(path, exist_ok=True)
    return path


@contextlib.contextmanager
def evidence(session, name):
    """Keeps a screenshot of the whole screen and the session's logs when the body fails."""
    try:
        yield
    except BaseException:
        out = artifacts_dir()
        try:
            session.screenshot(png=os.path.join(out, f"{name}.png"))
        except Exception as e:  # the screen may be gone with the failure; keep the logs
            print(f"no screenshot for {name}: {e}", file=sys.stderr)
        for log in os.listdir(session.dir):
            if log.endswith(".log"):
                shutil.copy(os.path.join(session.dir, log), os.path.join(out, f"{name}-{log}"))
        print(f"evidence of {name} kept in {out}", file=sys.stderr)
        raise


def wait_until(predicate, timeout=15.0, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"{what} not met within {timeout} s")
        time.sleep(0.02)


def install_copy(session, folder="app"):
    """A private copy of the executable: colour files are saved beside it."""
    directory = os.path.join(session.dir, folder)
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, "swatchwell")
    shutil.copy2(EXE, path)
    return path


class App:
    """One running Swatchwell with its console captured to `<log>` in the session dir."""

    def __init__(self, session, exe, args=(), log="app.log", cwd=None, env=None):
        self.session, self.exe, self.log = session, exe, log
        self.dir = os.path.dirname(exe)
        self.proc = session.start([exe, *args], stdout=log, stderr=subprocess.STDOUT,
                                  cwd=cwd or session.dir, env=env)
        self.wid = None

    def window(self, timeout=10.0):
        self.wid = self.session.find_window(TITLE, timeout=timeout)
        return self.wid

    def output(self):
        with open(os.path.join(self.session.dir, self.log), errors="replace") as f:
            return f.read()

    def wait_for_output(self, text, timeout=15.0):
        wait_until(lambda: text in self.output(), timeout, f"console line {text!r}")

    def pixel(self, point):
        return self.session.pixel(self.wid, *point)

    def wait_for_pixel(self, point, colour, timeout=15.0):
        self.session.wait_for_pixel(self.wid, *point, colour, timeout)

    def click(self, point):
        self.session.click(self.wid, *point)

    def close(self, timeout=15.0):
        """Asks the window to close as a window manager would; returns the exit status."""
        self.session.close_window(self.wid)
        return self.proc.wait(timeout)


def size_limits(session, wid):
    """(minimum, maximum) window size from the window's size hints, each (w, h) or None."""
    out = session.run(["xwininfo", "-id", str(wid), "-size"])

    def limit(kind):
        m = re.search(rf"supplied {kind} size: (\d+) by (\d+)", out)
        return (int(m.group(1)), int(m.group(2))) if m else None

    return limit("minimum"), limit("maximum")


def settings_path(session):
    return os.path.join(session.env["XDG_CONFIG_HOME"], SETTINGS)


def read_settings(session):
    """(x, y, (r, g, b, a)) from the 12-byte settings file."""
    with open(settings_path(session), "rb") as f:
        data = f.read()
    if len(data) != 12:
        raise AssertionError(f"settings file holds {len(data)} bytes: {data.hex()}")
    x, y = struct.unpack("<ff", data[:8])
    return x, y, tuple(data[8:])


def settings_bytes(x, y, rgba):
    """The 12 bytes of a settings file."""
    return struct.pack("<ff", x, y) + bytes(rgba)


def write_settings(session, x, y, rgba):
    with open(settings_path(session), "wb") as f:
        f.write(settings_bytes(x, y, rgba))


def attributes(session, path):
    """Every extended attribute of a file as {name: bytes}, as getfattr shows them."""
    out = session.run(["getfattr", "--absolute-names", "-d", "-m", "-", "-e", "hex", path])
    attrs = {}
    for line in out.splitlines():
        if "=" in line and not line.startswith("#"):
            name, value = line.split("=", 1)
            attrs[name] = bytes.fromhex(value[2:]) if value.startswith("0x") else b""
    return attrs


def save_red_through_the_window(app):
    """Picks the red cell and clicks Save Color; returns the path of the saved file."""
    app.click(RED_CELL)
    app.wait_for_pixel(CAPTION, "#FF0000")
    app.click(SAVE_BUTTON)
    saved = os.path.join(app.dir, "FF0000.rgb")
    wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 7,
               what="FF0000.rgb saved")
    return saved


def make_colour_file(directory, name, rgbcolor, content=None):
    """A colour file as the save writes one; `rgbcolor` is the raw attribute payload, so
    short or long attributes can be made too."""
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        f.write(content if content is not None else hex_colour(rgbcolor))
    os.setxattr(path, "user.RGBCOLOR", b"RGBC" + bytes(rgbcolor))
    return path


def hex_colour(rgb):
    return "#%02X%02X%02X" % tuple(rgb[:3])
