#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The screen pick on a Wayland desktop: sway, headless, with its Xwayland, the desktop
portal (xdg-desktop-portal with its wlroots back end, grim and pipewire) on a session bus
of the desktop's own. The portal asks slurp for the user's point: a stand-in earlier on
PATH answers with a fixed point on sway's background (#123456), fails, or waits until it is
ended. Swatchwell runs on the Xwayland display and is driven there with xdotool.

sway refuses to run as root: when the test runs as root, the desktop, the program and the
tools run as an unprivileged user (nobody) with a directory of their own."""

import os
import pwd
import shutil
import stat
import subprocess
import tempfile
import time
import unittest

import e2e_support as e2e
from e2e_support import xh

BACKGROUND = "#123456"
POINT = "40,700 1x1"  # on the background, away from the window (floated in the middle)

SWAY_CONFIG = f"""xwayland enable
output HEADLESS-1 resolution 1280x800 bg {BACKGROUND} solid_color
for_window [class=".*"] floating enable
"""

# The portal's point choice: what the test put in the mode file.
SLURP = """#!/bin/sh
mode=$(cat "{dir}/slurp-mode")
echo "slurp $* ($mode)" >> "{dir}/slurp.log"
case "$mode" in
point) echo "{point}" ;;
wait) echo $$ > "{dir}/slurp.pid"; exec sleep 60 ;;
*) exit 1 ;;
esac
"""


PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_WLR = "/usr/libexec/xdg-desktop-portal-wlr"


def desktop_user():
    """The uid and gid the desktop runs as: ours, or nobody's when we are root."""
    if os.getuid() != 0:
        return None
    entry = pwd.getpwnam("nobody")
    return entry.pw_uid, entry.pw_gid


def runnable_by_others(program):
    """The program, its D-Bus module beside it and every folder above are open to all."""
    path = os.path.dirname(program)
    while path != "/":
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        path = os.path.dirname(path)
    return all(os.stat(p).st_mode & stat.S_IROTH
               for p in (program, os.path.join(os.path.dirname(program), "swatchwell-bus.so")))


class Desktop:
    """sway with Xwayland, pipewire and the portal, as the desktop's user."""

    def __init__(self):
        self.user = desktop_user()
        self.dir = tempfile.mkdtemp(prefix="swatchwell-wayland-")
        self.owned = []
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _runnable_program(self):
        """The program as the desktop's user can run it: where it was built when every
        folder above is open to all, else a copy, with its D-Bus module, in ours."""
        if not self.user or runnable_by_others(e2e.EXE):
            return e2e.EXE
        copy = self._path("program")
        os.makedirs(copy, exist_ok=True)
        built = os.path.dirname(e2e.EXE)
        for name in os.listdir(built):
            if name == os.path.basename(e2e.EXE) or name.endswith("-bus.so"):
                shutil.copy2(os.path.join(built, name), copy)
        os.chmod(copy, 0o755)
        return os.path.join(copy, os.path.basename(e2e.EXE))

    def _path(self, *parts):
        return os.path.join(self.dir, *parts)

    def _write(self, name, text, mode=0o644):
        with open(self._path(name), "w") as f:
            f.write(text)
        os.chmod(self._path(name), mode)

    def _start(self):
        os.chmod(self.dir, 0o755)
        for sub in ("runtime", "home", "home/.config", "bin"):
            os.makedirs(self._path(sub), exist_ok=True)
        self.program = self._runnable_program()
        self._write("sway.config", SWAY_CONFIG)
        self._write("bin/slurp", SLURP.format(dir=self.dir, point=POINT), 0o755)
        self._write("bus.config", xh.BUS_CONFIG.format(path=self._path("runtime", "bus")))
        self.set_slurp("point")
        if self.user:
            for root, dirs, files in os.walk(self.dir):
                for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                    os.chown(name, *self.user)
        os.chmod(self._path("runtime"), 0o700)
        self.env = {
            "PATH": self._path("bin") + ":/usr/bin:/bin",
            "HOME": self._path("home"),
            "XDG_CONFIG_HOME": self._path("home", ".config"),
            "XDG_RUNTIME_DIR": self._path("runtime"),
            "XDG_CURRENT_DESKTOP": "sway",
            "XDG_SESSION_TYPE": "wayland",
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + self._path("runtime", "bus"),
            "LC_ALL": "C.UTF-8",
            "NO_AT_BRIDGE": "1",
        }
        self.start(["dbus-daemon", "--nofork", "--config-file", self._path("bus.config")],
                   "bus.log")
        self._wait(lambda: os.path.exists(self._path("runtime", "bus")), "the session bus")
        self.start(["pipewire"], "pipewire.log")
        self.start(["sway", "--config", self._path("sway.config")], "sway.log",
                   WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1")
        self._wait(lambda: self._find_runtime("wayland-") and self._find_runtime("sway-ipc."),
                   "sway's sockets")
        self.env["WAYLAND_DISPLAY"] = self._find_runtime("wayland-")
        self.env["SWAYSOCK"] = self._path("runtime", self._find_runtime("sway-ipc."))
        self.run(["swaymsg", "exec", f"echo $DISPLAY > {self._path('display')}"])
        self._wait(lambda: self._read("display"), "sway's Xwayland display")
        self.env["DISPLAY"] = self._read("display")
        self.start_portal()

    def start_portal(self):
        self.portal_wlr = self.start([PORTAL_WLR, "--replace"], "portal-wlr.log")
        self._wait(lambda: self.owns("org.freedesktop.impl.portal.desktop.wlr"),
                   "the wlroots portal on the bus")
        self.portal = self.start([PORTAL, "--replace"], "portal.log")
        self._wait(lambda: self.owns("org.freedesktop.portal.Desktop"), "the portal on the bus")

    def stop_portal(self):
        for process in (self.portal, self.portal_wlr):
            xh.end_process(process)
            self.owned.remove(process)

    def owns(self, name):
        out = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                        f"string:{name}"], check=False)
        return "boolean true" in out

    def set_slurp(self, mode):
        self._write("slurp-mode", mode)

    def slurp_log(self):
        return self._read("slurp.log")

    def _find_runtime(self, prefix):
        for name in sorted(os.listdir(self._path("runtime"))):
            if name.startswith(prefix) and not name.endswith(".lock"):
                return name
        return None

    def _read(self, name):
        try:
            with open(self._path(name)) as f:
                return f.read().strip()
        except FileNotFoundError:
            return ""

    def _wait(self, predicate, what, timeout=15.0):
        e2e.wait_until(predicate, timeout, what)

    def _as_user(self):
        if not self.user:
            return {}
        return {"user": self.user[0], "group": self.user[1], "extra_groups": []}

    def start(self, argv, log, **env):
        with open(self._path(log), "ab") as out:
            popen = subprocess.Popen(argv, env=dict(self.env, **env), cwd=self.dir,
                                     stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.STDOUT, **self._as_user())
        self.owned.append(popen)
        return popen

    def run(self, argv, check=True):
        done = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=15,
                              **self._as_user())
        if check and done.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed: {done.stderr.strip()}")
        return done.stdout

    def log(self, name):
        try:
            with open(self._path(name), errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def close(self):
        while self.owned:
            xh.end_process(self.owned.pop())
        shutil.rmtree(self.dir, ignore_errors=True)


class Swatchwell:
    def __init__(self, desktop):
        self.desktop = desktop
        self.proc = desktop.start([desktop.program], "app.log")
        self.wid = e2e.wait_until(self._window, 15, "the window on Xwayland")

    def _window(self):
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name",
                                f"^{e2e.TITLE}$"], check=False).split()
        return out[0] if out else None

    def output(self):
        return self.desktop.log("app.log")

    def wait_for_output(self, text):
        e2e.wait_until(lambda: text in self.output(), 15,
                       f"console line {text!r} in {self.output()!r} slurp {self.desktop.slurp_log()!r}")

    def maps(self):
        with open(f"/proc/{self.proc.pid}/maps") as f:
            return f.read()

    def focus(self):
        self.desktop.run(["xdotool", "windowfocus", "--sync", self.wid])

    def pick_by_key(self):
        self.focus()
        self.desktop.run(["xdotool", "key", "--delay", "20", "ctrl+p"])

    def pick_from_menu(self):
        self.focus()
        x, y = e2e.PANEL
        self.desktop.run(["xdotool", "mousemove", "--window", self.wid, str(x), str(y),
                          "click", "3"])
        time.sleep(0.5)
        self.desktop.run(["xdotool", "key", "--delay", "20", "Down", "Down", "Down", "Down",
                          "Down", "Return"])  # Pick Color from Screen

    def caption(self):
        """The caption band's colour, which follows the R, G and B fields."""
        out = self.desktop.run(["import", "-window", self.wid, "-depth", "8", "-crop",
                                "1x1+%d+%d" % e2e.CAPTION, "+repage", "txt:-"])
        return out.split()[-2] if "#" in out else out

    def wait_for_caption(self, colour):
        e2e.wait_until(lambda: self.caption() == colour, 15, f"the caption in {colour}")

    def close(self):
        # As a close button does: sway asks the window (WM_DELETE_WINDOW).
        self.desktop.run(["swaymsg", f'[title="^{e2e.TITLE}$"] kill'])
        self.proc.wait(15)
        return self.proc.returncode


def end_pid_in(path):
    """Ends the process whose PID the slurp stand-in wrote down (the portal's child)."""
    try:
        with open(path) as f:
            os.kill(int(f.read()), 15)
    except (OSError, ValueError):
        pass


class WaylandPick(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = [p for p in (PORTAL, PORTAL_WLR) if not os.access(p, os.X_OK)]
        if missing:
            raise unittest.SkipTest(f"not installed: {', '.join(missing)}")
        try:
            cls.desktop = Desktop()
        except (AssertionError, OSError, subprocess.SubprocessError) as e:
            raise unittest.SkipTest(f"the Wayland desktop did not start: {e}")

    @classmethod
    def tearDownClass(cls):
        end_pid_in(cls.desktop._path("slurp.pid"))
        cls.desktop.close()

    def setUp(self):
        self.desktop.set_slurp("point")

    def slurps(self):
        return len(self.desktop.slurp_log().splitlines())

    def test_0_the_command_line_pick_goes_through_the_portal_too(self):
        # No window: the portal's point is printed, and a cancelled pick prints nothing.
        self.assertEqual(self.desktop.run([self.desktop.program, "--pick"]), BACKGROUND + "\n")
        self.desktop.set_slurp("fail")
        done = subprocess.run([self.desktop.program, "--pick"], env=self.desktop.env,
                              capture_output=True, text=True, timeout=30,
                              **self.desktop._as_user())
        self.assertEqual((done.stdout, done.returncode), ("", 1))
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)

    def test_1_ctrl_p_and_the_menu_take_the_colour_at_the_portals_point(self):
        before = self.slurps()
        app = Swatchwell(self.desktop)
        self.assertEqual(app.caption(), e2e.GREY)
        # The D-Bus library is mapped at the first pick that needs it, not at the start.
        self.assertNotIn("libdbus-1", app.maps())
        app.pick_by_key()
        app.wait_for_caption(BACKGROUND)
        self.assertIn("libdbus-1", app.maps())
        self.assertEqual(self.slurps(), before + 1)

        self.desktop.run(["swaymsg", "output * bg #654321 solid_color"])
        time.sleep(0.5)
        app.pick_from_menu()
        app.wait_for_caption("#654321")
        self.assertEqual(self.slurps(), before + 2)
        self.assertNotIn("cannot pick", app.output())
        self.assertEqual(app.close(), 0)

    def test_2_a_failed_pick_a_portal_gone_and_the_bus_gone_change_nothing(self):
        line = "swatchwell: cannot pick a colour from the screen: "
        app = Swatchwell(self.desktop)
        self.desktop.set_slurp("fail")  # the user's choice did not come about
        app.pick_by_key()
        app.wait_for_output(line + "the desktop portal ended the pick without a colour\n")

        # The portal goes while the user is still choosing.
        self.desktop.set_slurp("wait")
        before = self.slurps()
        app.pick_by_key()
        e2e.wait_until(lambda: self.slurps() > before, 15, "the portal asking for a point")
        # A second pick while one runs is answered by the one under way.
        app.pick_by_key()
        time.sleep(0.5)
        self.assertEqual(self.slurps(), before + 1)
        self.desktop.stop_portal()
        end_pid_in(self.desktop._path("slurp.pid"))
        app.wait_for_output(line + "the desktop portal left the session bus\n")
        app.pick_by_key()
        app.wait_for_output(line + "no desktop portal runs on the session bus\n")
        self.assertEqual(app.caption(), e2e.GREY)

        # The bus itself goes while the user is choosing.
        self.desktop.start_portal()
        before = self.slurps()
        app.pick_by_key()
        e2e.wait_until(lambda: self.slurps() > before, 15, "the portal asking for a point")
        bus = self.desktop.owned[0]
        xh.end_process(bus)
        app.wait_for_output(line + "the connection to the session bus was lost\n")
        end_pid_in(self.desktop._path("slurp.pid"))
        self.assertEqual(app.caption(), e2e.GREY)
        self.assertEqual(app.output().count(line), 4, app.output())
        self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
