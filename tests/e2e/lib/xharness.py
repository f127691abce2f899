# SPDX-License-Identifier: MIT
"""Drives real X windows under a private Xvfb for end-to-end tests (Python 3 stdlib only).

    with xharness.Session() as s:
        app = s.start(["./swatchwell"])
        wid = s.find_window("Swatchwell")
        s.click(wid, 20, 30)
        assert s.pixel(wid, 5, 5) == "#FFAA33"

Everything a session starts (Xvfb, its session bus, the programs under test) is ended by
PID in reverse order with a bounded wait when the session closes, also when the test body
raises. No window manager runs unless asked for: clicks, drops and window moves work
without one, keyboard focus follows the pointer, and window coordinates are the window's
interior (also under a window manager's frame).
"""

import contextlib
import math
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_wire  # noqa: E402

SELECTION_BLUE = "#3584E4"  # Adwaita's selected-text background
_STEP_TIMEOUT = 10.0  # no single helper command may hang a test longer than this


class HarnessError(Exception):
    pass


@dataclass(frozen=True)
class Geometry:
    x: int  # absolute position of the interior's top-left pixel
    y: int
    width: int
    height: int


class Image:
    """An 8-bit RGB screenshot; colours are "#RRGGBB" in upper case."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_ppm(cls, data):
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos : pos + 1].isspace():
                pos += 1
            if data[pos : pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end : end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
        if magic != b"P6" or maxval != 255:
            raise HarnessError(f"unexpected screenshot format {magic!r} maxval {maxval}")
        pixels = data[pos + 1 : pos + 1 + width * height * 3]
        if len(pixels) != width * height * 3:
            raise HarnessError("truncated screenshot")
        return cls(width, height, pixels)

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise HarnessError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        i = (y * self.width + x) * 3
        return "#%02X%02X%02X" % tuple(self.rgb[i : i + 3])

    def find(self, colour):
        """All (x, y) whose colour is exactly `colour`."""
        want = bytes.fromhex(colour.lstrip("#"))
        hits, rgb, start = [], self.rgb, 0
        while True:
            i = rgb.find(want, start)
            if i < 0:
                return hits
            if i % 3 == 0:
                hits.append(((i // 3) % self.width, (i // 3) // self.width))
                start = i + 3
            else:
                start = i + 1

    def centre_of(self, colour):
        """Centre of the bounding box of `colour`, or None when the colour is absent."""
        hits = self.find(colour)
        if not hits:
            return None
        xs, ys = [p[0] for p in hits], [p[1] for p in hits]
        return ((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)


class Process:
    def __init__(self, popen, argv):
        self.popen, self.argv = popen, argv

    @property
    def pid(self):
        return self.popen.pid

    def wait(self, timeout=15.0):
        """Exit status, or raises HarnessError when it has not exited within `timeout`."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{self.argv[0]} still running after {timeout} s") from None

    def running(self):
        return self.popen.poll() is None


def end_process(popen, grace=2.0):
    """SIGTERM, a bounded wait, then SIGKILL and another bounded wait. Never raises."""
    if popen.poll() is not None:
        return
    try:
        popen.send_signal(signal.SIGTERM)
        popen.wait(grace)
    except subprocess.TimeoutExpired:
        popen.kill()
        try:
            popen.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    except OSError:
        pass
    for stream in (popen.stdin, popen.stdout, popen.stderr):
        if stream:
            stream.close()


# A session bus with no service directories: nothing is activated behind the test's back
# (gvfs, volume monitors), so every process in the session is one the harness started.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={path}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def _ere_escape(text):
    return re.sub(r"([][\\.^$*+?(){}|])", r"\\\1", text)


FIRST_DISPLAY_VARIABLE = "SWATCHWELL_E2E_FIRST_DISPLAY"


def first_display():
    """The number sessions start looking for a free display at: SWATCHWELL_E2E_FIRST_DISPLAY,
    else 100. Two suites on one machine given numbers far apart never race for one."""
    value = os.environ.get(FIRST_DISPLAY_VARIABLE, "")
    if not value:
        return 100
    if not value.isdigit() or not 1 <= int(value) <= 30000:
        raise HarnessError(f"{FIRST_DISPLAY_VARIABLE}={value!r}: not a display number 1-30000")
    return int(value)


def _listened_on(path):
    """Whether a server accepts connections on the Unix socket file `path`."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        probe.settimeout(1.0)
        try:
            probe.connect(path)
            return True
        except OSError:
            return False


def _free_display(first=100):
    """A display number with no lock file, socket file or abstract socket."""
    with open("/proc/net/unix") as f:
        abstract = set(re.findall(r"@/tmp/\.X11-unix/X(\d+)", f.read()))
    n = first
    while (str(n) in abstract or os.path.exists(f"/tmp/.X{n}-lock")
           or os.path.exists(f"/tmp/.X11-unix/X{n}")):
        n += 1
    return n


def _answers_as_ours(display, token, abstract_socket):
    """Whether the server that clients reach on `display` is the one holding `token`.

    Clients try the abstract socket first: it must lead to our server, or, for a server
    that does not listen there, to nothing at all."""
    try:
        conn = x11_wire.Connection(display, timeout=2.0, abstract=True)
    except (ConnectionRefusedError, FileNotFoundError):
        return not abstract_socket
    except (OSError, x11_wire.X11Error):
        return False
    try:
        with conn:
            return abstract_socket and conn.intern_atom(token, only_if_exists=True) != 0
    except (OSError, x11_wire.X11Error):
        return False


class Session:
    """A private X server with throwaway HOME and XDG directories.

    dbus: also start a private session bus (what dbus-run-session would do), so that GTK
    programs neither find the user's bus nor spawn a stray one.
    keep: leave the session's directory (screenshots, HOME) behind for inspection.
    hideable: the server listens on its socket file only (no abstract socket), so that
    unreachable() can take it out of reach of new clients.
    server_args: more Xvfb arguments, e.g. ["-extension", "MIT-SHM"] or a second screen.
    """

    def __init__(self, dbus=True, screen="1280x800x24", keep=False, start_timeout=10.0,
                 window_manager=None, hideable=False, server_args=()):
        self._owned = []  # Popen objects, in start order
        self._socket = None  # (path, device, inode) of our server's socket file
        self.keep = keep
        self.hideable = hideable
        self.dir = tempfile.mkdtemp(prefix="swatchwell-e2e-")
        self.window_manager = window_manager
        self.server_args = list(server_args)
        try:
            self.env = self._private_env()
            self._start_xvfb(screen, start_timeout)
            if dbus:
                self._start_bus(start_timeout)
            if window_manager:
                self._start_window_manager(window_manager, start_timeout)
        except BaseException:
            self.close()
            raise

    # -- lifetime -----------------------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        while self._owned:
            end_process(self._owned.pop())
        # A server that was killed (as a test of a lost display does) leaves its socket
        # file; this very file goes, once nothing answers on it.
        if self._socket:
            path, device, inode = self._socket
            self._socket = None
            try:
                st = os.lstat(path)
                if (st.st_dev, st.st_ino) == (device, inode) and not _listened_on(path):
                    os.unlink(path)
            except OSError:
                pass
        if not self.keep:
            shutil.rmtree(self.dir, ignore_errors=True)

    def _private_env(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "WAYLAND"))}
        dirs = {
            "HOME": "home",
            "XDG_CONFIG_HOME": "home/.config",
            "XDG_DATA_HOME": "home/.local/share",
            "XDG_CACHE_HOME": "home/.cache",
            "XDG_RUNTIME_DIR": "runtime",
        }
        for var, sub in dirs.items():
            path = os.path.join(self.dir, sub)
            os.makedirs(path, mode=0o700, exist_ok=True)
            env[var] = path
        os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
        env.update(NO_AT_BRIDGE="1", GTK_THEME="Adwaita", GDK_BACKEND="x11", LC_ALL="C.UTF-8",
                   # GIO's local back end only: no gvfs daemons activated on the private bus.
                   GIO_USE_VFS="local", GIO_USE_VOLUME_MONITOR="unix",
                   GSETTINGS_BACKEND="memory")
        env.pop("DISPLAY", None)
        return env

    def _start_xvfb(self, screen, timeout, attempts=20):
        """Xvfb on a display number nobody else uses, checked: on a shared machine another
        server may answer on a number whose lock and socket files are gone, and a number
        found free may be taken before our server binds it. Such a number is left for the
        next one."""
        tried = []
        first = first_display()
        for _ in range(attempts):
            display = _free_display(first)
            first = display + 1
            xvfb = self._try_xvfb(display, screen, timeout)
            if xvfb is not None:
                self.display = display
                self.env["DISPLAY"] = f":{display}"
                return
            tried.append(display)
        raise HarnessError(f"no display of our own: tried {tried}")

    def _try_xvfb(self, display, screen, timeout):
        """Xvfb on :display once it has shown to be the server clients reach there, or
        None (ended) when it did not start or another server answers in its place."""
        read_fd, write_fd = os.pipe()
        argv = ["Xvfb", f":{display}", "-displayfd", str(write_fd), "-screen", "0", screen,
                "-nolisten", "tcp", "-noreset", *self.server_args]
        if self.hideable:
            argv += ["-nolisten", "local"]  # the socket file only: see unreachable()
        try:
            log = open(os.path.join(self.dir, "xvfb.log"), "ab")
            xvfb = subprocess.Popen(argv, pass_fds=(write_fd,), stdout=log, stderr=log,
                                    env=self.env)
            self._owned.append(xvfb)  # ended by close() whatever happens from here
            log.close()
            os.close(write_fd)
            write_fd = -1
            try:
                reported = self._read_line(read_fd, timeout, "Xvfb did not report its display")
            except HarnessError:
                reported = None
        finally:
            os.close(read_fd)
            if write_fd >= 0:
                os.close(write_fd)
        if reported == str(display):
            # A name made on our server through its own socket file, then looked for
            # where clients look first.
            token = f"SWATCHWELL_E2E_{os.getpid()}_{display}_{time.monotonic_ns()}"
            try:
                with x11_wire.Connection(display, timeout=2.0, abstract=False) as conn:
                    conn.intern_atom(token)
                ours = _answers_as_ours(display, token, abstract_socket=not self.hideable)
            except (OSError, x11_wire.X11Error):
                ours = False
            if ours:
                socket_file = f"/tmp/.X11-unix/X{display}"
                try:
                    st = os.lstat(socket_file)
                    self._socket = (socket_file, st.st_dev, st.st_ino)
                except OSError:
                    pass
                return xvfb
        end_process(xvfb)
        self._owned.remove(xvfb)
        return None

    def _start_bus(self, timeout):
        read_fd, write_fd = os.pipe()
        try:
            config = os.path.join(self.dir, "bus.conf")
            with open(config, "w") as f:
                f.write(BUS_CONFIG.format(path=os.path.join(self.env["XDG_RUNTIME_DIR"], "bus")))
            argv = ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                    f"--print-address={write_fd}"]
            log = open(os.path.join(self.dir, "dbus.log"), "wb")
            self._owned.append(subprocess.Popen(argv, pass_fds=(write_fd,), env=self.env,
                                                stdout=log, stderr=log))
            log.close()
            os.close(write_fd)
            write_fd = -1
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(
                read_fd, timeout, "dbus-daemon did not report its address")
        finally:
            os.close(read_fd)
            if write_fd >= 0:
                os.close(write_fd)

    def _start_window_manager(self, kind, timeout):
        """"openbox", or "never-map": a stand-in that holds the root window's
        SubstructureRedirect and ignores every map request (a hung window manager)."""
        if kind == "openbox":
            self.start(["openbox", "--sm-disable"], stdout="openbox.log",
                       stderr=subprocess.STDOUT)
            # Openbox names itself on the root window before it handles map requests, and
            # loses those that come while it starts: ready once it has managed a probe.
            if not x11_wire.wait_for_window_manager(self.display, timeout):
                raise HarnessError("openbox did not start managing windows")
        elif kind == "never-map":
            script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "never_map_wm.py")
            read_fd, write_fd = os.pipe()
            try:
                self._owned.append(subprocess.Popen([sys.executable, script, str(self.display)],
                                                    stdout=write_fd, env=self.env))
                os.close(write_fd)
                write_fd = -1
                if self._read_line(read_fd, timeout, "the stand-in did not start") != "ready":
                    raise HarnessError("the stand-in window manager did not take the root")
            finally:
                os.close(read_fd)
                if write_fd >= 0:
                    os.close(write_fd)
        else:
            raise HarnessError(f"unknown window manager {kind!r}")

    @contextlib.contextmanager
    def unreachable(self):
        """New clients cannot connect while this lasts; connected ones carry on.

        Needs a session made with hideable=True: the server's socket file is moved
        aside and put back afterwards.
        """
        if not self.hideable:
            raise HarnessError("unreachable() needs Session(hideable=True)")
        socket = f"/tmp/.X11-unix/X{self.display}"
        aside = os.path.join(os.path.dirname(socket), f".hidden-X{self.display}-{os.getpid()}")
        os.rename(socket, aside)
        try:
            yield
        finally:
            os.rename(aside, socket)

    @staticmethod
    def _read_line(fd, timeout, what):
        import select

        deadline, data = time.monotonic() + timeout, b""
        while b"\n" not in data:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise HarnessError(what)
            chunk = os.read(fd, 256)
            if not chunk:
                raise HarnessError(what)
            data += chunk
        return data.split(b"\n", 1)[0].decode().strip()

    # -- programs -----------------------------------------------------------------------

    def start(self, argv, env=None, cwd=None, stdout=None, stderr=None,
              stdin=subprocess.DEVNULL):
        """Starts a program in the session; it is ended when the session closes.

        stdout: None (inherit), subprocess.PIPE, or a file name inside the session directory.
        """
        full_env = dict(self.env, **(env or {}))
        out = open(os.path.join(self.dir, stdout), "wb") if isinstance(stdout, str) else stdout
        try:
            popen = subprocess.Popen(argv, env=full_env, cwd=cwd, stdout=out, stderr=stderr,
                                     stdin=stdin)
        finally:
            if isinstance(stdout, str):
                out.close()
        self._owned.append(popen)
        return Process(popen, list(argv))

    def run(self, argv, timeout=_STEP_TIMEOUT, check=True):
        """Runs a helper command to completion in the session; returns its stdout text."""
        try:
            done = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{' '.join(argv)} did not finish in {timeout} s") from None
        if check and done.returncode != 0:
            raise HarnessError(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
        return done.stdout

    # -- windows ------------------------------------------------------------------------

    def find_windows(self, name, timeout=15.0):
        """Visible windows whose name is exactly `name`, polled every 10 ms."""
        pattern = f"^{_ere_escape(name)}$"
        deadline = time.monotonic() + timeout
        while True:
            out = self.run(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
            wids = [int(w) for w in out.split()]
            if wids:
                return wids
            if time.monotonic() >= deadline:
                raise HarnessError(f"no visible window named {name!r} within {timeout} s")
            time.sleep(0.01)

    def find_window(self, name, timeout=15.0):
        return self.find_windows(name, timeout)[0]

    def window_exists(self, wid):
        return subprocess.run(["xwininfo", "-id", str(wid)], env=self.env,
                              capture_output=True).returncode == 0

    def geometry(self, wid):
        out = self.run(["xwininfo", "-id", str(wid)])

        def field(label):
            m = re.search(rf"^\s*{label}:\s*(-?\d+)", out, re.M)
            if not m:
                raise HarnessError(f"xwininfo gave no {label!r} for window {wid}")
            return int(m.group(1))

        # xwininfo's absolute corner is the border's outer corner; the interior starts inside it.
        border = field("Border width")
        return Geometry(field("Absolute upper-left X") + border,
                        field("Absolute upper-left Y") + border,
                        field("Width"), field("Height"))

    def screenshot(self, wid=None, png=None):
        """What is on screen in the window (or the whole screen); optionally also a PNG.

        The server keeps no backing store: parts covered by another window show that window.
        """
        target = str(wid) if wid is not None else "root"
        try:
            data = subprocess.run(["import", "-window", target, "-depth", "8", "ppm:-"],
                                  env=self.env, capture_output=True, check=True,
                                  timeout=_STEP_TIMEOUT).stdout
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
            raise HarnessError(f"screenshot of window {target} failed: {e}") from None
        image = Image.from_ppm(data)
        if png:
            self.save_png(image, png)
        return image

    def save_png(self, image, png):
        path = png if os.path.isabs(png) else os.path.join(self.dir, png)
        header = b"P6\n%d %d\n255\n" % (image.width, image.height)
        subprocess.run(["convert", "ppm:-", path], input=header + image.rgb, check=True,
                       timeout=_STEP_TIMEOUT)
        return path

    def pixel(self, wid, x, y):
        """Exact colour "#RRGGBB" at window coordinates (x, y)."""
        return self.screenshot(wid).pixel(x, y)

    def wait_for_pixel(self, wid, x, y, colour, timeout=15.0):
        deadline = time.monotonic() + timeout
        while True:
            seen = self.pixel(wid, x, y)
            if seen == colour.upper():
                return
            if time.monotonic() >= deadline:
                raise HarnessError(f"pixel ({x}, {y}) is {seen}, not {colour}, after {timeout} s")
            time.sleep(0.02)

    def to_screen(self, wid, x, y):
        g = self.geometry(wid)
        return g.x + x, g.y + y

    def move_window(self, wid, x, y):
        self.run(["xdotool", "windowmove", "--sync", str(wid), str(x), str(y)])

    def close_window(self, wid):
        """Asks the window to close, as a window manager's close button does.

        Sends WM_DELETE_WINDOW over our own X connection; the program decides what follows.
        Raises when the window does not take part in that protocol.
        """
        if not x11_wire.supports_delete_window(self.display, wid):
            raise HarnessError(f"window {wid} does not accept WM_DELETE_WINDOW")
        x11_wire.request_close(self.display, wid)

    # -- input --------------------------------------------------------------------------

    def pointer(self):
        out = self.run(["xdotool", "getmouselocation", "--shell"])
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def move_pointer_to(self, x, y):
        """Absolute move; --sync would wait forever when the pointer is already there."""
        if self.pointer() != (x, y):
            self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def hover(self, wid, x, y):
        """Puts the pointer at window coordinates; without a window manager this also gives
        the window keyboard focus."""
        self.move_pointer_to(*self.to_screen(wid, x, y))

    def click(self, wid, x, y, button=1):
        self.hover(wid, x, y)
        self.run(["xdotool", "click", str(button)])

    def focus(self, wid):
        """Gives the window keyboard focus with a real FocusIn.

        Focus that merely follows the pointer (no window manager) is not enough for GTK,
        which ignores keys until its toplevel has been focused explicitly.
        """
        self.run(["xdotool", "windowfocus", "--sync", str(wid)])

    def type_text(self, text, wid=None):
        """Types through XTEST into the focused window (focused first when wid is given)."""
        if wid is not None:
            self.focus(wid)
        self.run(["xdotool", "type", "--delay", "20", "--", text])

    def key(self, *keys, wid=None):
        """Presses key names such as "Return", "Tab", "ctrl+a"."""
        if wid is not None:
            self.focus(wid)
        self.run(["xdotool", "key", "--delay", "20", *keys])

    def drag(self, start, end, settle=0.2):
        """A real drag and drop from screen point `start` to `end`.

        Each step is its own xdotool process: GTK begins a drag only after an 8-pixel
        threshold and fresh motion after it, and it cancels a drop released before the
        target's status reply has arrived.
        """
        (x1, y1), (x2, y2) = start, end
        length = math.hypot(x2 - x1, y2 - y1)
        if length < 30:
            raise HarnessError("drag too short to pass the drag threshold")
        ux, uy = (x2 - x1) / length, (y2 - y1) / length
        self.move_pointer_to(x1, y1)
        time.sleep(settle)
        self.run(["xdotool", "mousedown", "1"])
        try:
            for step in (3, 6, 10, 14):
                self.run(["xdotool", "mousemove", "--sync",
                          str(round(x1 + ux * step)), str(round(y1 + uy * step))])
            gx, gy = x1 + ux * 14, y1 + uy * 14
            for i in range(1, 11):
                t = i / 10
                self.move_pointer_to(round(gx + (x2 - gx) * t), round(gy + (y2 - gy) * t))
                time.sleep(0.05)
            self.run(["xdotool", "mousemove", "--sync", str(x2 + 1), str(y2)])
            # On a loaded machine the source may take long to begin its drag: the button
            # goes up only once it owns XdndSelection (or after a bounded wait).
            self._wait_for_drag_source(3.0)
            time.sleep(settle)
        finally:
            self.run(["xdotool", "mouseup", "1"], check=False)

    def _wait_for_drag_source(self, timeout):
        try:
            with x11_wire.Connection(self.display, timeout=timeout) as conn:
                selection = conn.intern_atom("XdndSelection")
                deadline = time.monotonic() + timeout
                while conn.selection_owner(selection) == 0 and time.monotonic() < deadline:
                    time.sleep(0.02)
        except (OSError, x11_wire.X11Error):
            pass

    def drag_between(self, src_wid, sx, sy, dst_wid, dx, dy):
        """Drag from window coordinates in one window to those in another."""
        self.drag(self.to_screen(src_wid, sx, sy), self.to_screen(dst_wid, dx, dy))

    # -- drag sources -------------------------------------------------------------------

    def zenity_entry(self, text, title, at=None):
        """A zenity entry dialog prefilled with `text` (GTK selects it on show).

        Returns (process, wid, point): `point` is the centre of the selected text in window
        coordinates, where a press drags that text (None for an empty entry). Pressing Return
        in the dialog makes zenity print the entry's text on the process's stdout pipe.

        Start a drag source last: a GTK entry drops its selection when another entry's
        selection takes the PRIMARY selection, and a press then starts a new selection
        instead of a drag. An empty entry selects nothing and makes a harmless drop target;
        zenity lays every entry dialog out alike, so its entry is at the source's `point`.
        """
        proc = self.start(["zenity", "--entry", "--title", title, "--text", title,
                           "--entry-text", text], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL)
        wid = self.find_window(title, timeout=15.0)
        if at is not None:
            self.move_window(wid, *at)
        if not text:
            return proc, wid, None
        deadline = time.monotonic() + 5.0
        while True:
            point = self.screenshot(wid).centre_of(SELECTION_BLUE)
            if point is not None:
                return proc, wid, point
            if time.monotonic() > deadline:
                raise HarnessError(f"no selected text in zenity dialog {title!r}")
            time.sleep(0.05)

    def pcmanfm_folder(self, folder, at=None):
        """A pcmanfm window showing `folder` (icon view); returns its window id.

        The first call starts the pcmanfm process that serves every later window; later
        calls hand the folder to it and exit.
        """
        name = os.path.basename(os.path.normpath(folder))
        before = set()
        try:
            before = set(self.find_windows(name, timeout=0))
        except HarnessError:
            pass
        self.start(["pcmanfm", "--new-win", folder], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 15.0
        while True:
            fresh = [w for w in self.find_windows(name, timeout=15.0) if w not in before]
            if fresh:
                wid = fresh[0]
                break
            if time.monotonic() > deadline:
                raise HarnessError(f"no new pcmanfm window for {folder}")
            time.sleep(0.05)
        if at is not None:
            self.move_window(wid, *at)
        return wid

    def pcmanfm_item(self, wid, timeout=5.0):
        """Window coordinates of the folder's items after selecting every item.

        Select-all repaints the items (icon and label) in the theme's selection colour, the
        commonest colour among the pixels it changed; pressing there drags the selection.
        Works whatever the theme and wherever the icon view places the items.
        """
        self.focus(wid)
        before = self.screenshot(wid)
        self.key("ctrl+a")
        deadline = time.monotonic() + timeout
        while True:
            after = self.screenshot(wid)
            changed = [i for i in range(0, len(after.rgb), 3)
                       if after.rgb[i : i + 3] != before.rgb[i : i + 3]]
            if changed:
                counts = {}
                for i in changed:
                    counts[after.rgb[i : i + 3]] = counts.get(after.rgb[i : i + 3], 0) + 1
                tint = max(counts, key=counts.get)
                pts = [((i // 3) % after.width, (i // 3) // after.width)
                       for i in changed if after.rgb[i : i + 3] == tint]
                xs, ys = [p[0] for p in pts], [p[1] for p in pts]
                return ((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
            if time.monotonic() > deadline:
                raise HarnessError("select-all changed nothing in the pcmanfm window")
            time.sleep(0.05)
