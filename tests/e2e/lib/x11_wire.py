# SPDX-License-Identifier: MIT
"""A few requests of the X11 core protocol, spoken directly over the server's Unix socket.

Only what the harness cannot get from xdotool: asking a window to close the way a window
manager's close button does (a WM_PROTOCOLS / WM_DELETE_WINDOW client message). xdotool's
`windowclose` destroys the window and `windowkill` kills the client, and `wmctrl -c` only
asks a window manager, which our Xvfb sessions do not run.
"""

import os
import socket
import struct

_CREATE_WINDOW = 1
_CHANGE_WINDOW_ATTRIBUTES = 2
_DESTROY_WINDOW = 4
_MAP_WINDOW = 8
_INTERN_ATOM = 16
_GET_PROPERTY = 20
_GET_SELECTION_OWNER = 23
_SEND_EVENT = 25
_GRAB_POINTER = 26
_GET_IMAGE = 73
_Z_PIXMAP = 2
_CLIENT_MESSAGE = 33
_ATOM_TYPE = 4
_CURRENT_TIME = 0
_CW_EVENT_MASK = 1 << 11
_SUBSTRUCTURE_NOTIFY = 1 << 19
_SUBSTRUCTURE_REDIRECT = 1 << 20


class X11Error(Exception):
    pass


def _pad(n):
    return (4 - n % 4) % 4


class Connection:
    """One unauthenticated little-endian connection to display number `display`.

    Our Xvfb runs without an auth file, so no cookie is sent. abstract: True through the
    display's abstract socket only, False through its socket file only; None (the
    default) as Xlib and libxcb connect, the abstract socket first, then the file.
    """

    def __init__(self, display, timeout=5.0, abstract=None):
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.settimeout(timeout)
        try:
            self._connect(display, abstract)
            self._sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
            head = self._read(8)
            extra = struct.unpack_from("<H", head, 6)[0] * 4
            body = self._read(extra)
        except (OSError, X11Error):
            self._sock.close()
            raise
        if head[0] != 1:
            reason = body[: head[1]].decode("latin-1", "replace")
            raise X11Error(f"X server refused the connection: {reason}")
        # The first screen's root window follows the vendor name and the pixmap formats.
        vendor_length, formats = struct.unpack_from("<H", body, 16)[0], body[21]
        screens = 32 + vendor_length + _pad(vendor_length) + 8 * formats
        self.root = struct.unpack_from("<I", body, screens)[0]
        self._id_base, self._id_mask = struct.unpack_from("<II", body, 4)
        self._next_id = 1

    def close(self):
        self._sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _connect(self, display, abstract):
        path = f"/tmp/.X11-unix/X{display}"
        if abstract is None:
            try:
                self._sock.connect("\0" + path)
                return
            except (ConnectionRefusedError, FileNotFoundError):
                # A fresh socket for the file: a failed connect may leave this one unusable.
                timeout = self._sock.gettimeout()
                self._sock.close()
                self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self._sock.settimeout(timeout)
        self._sock.connect(("\0" if abstract else "") + path)

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self._sock.recv(n - len(data))
            if not chunk:
                raise X11Error("X server closed the connection")
            data += chunk
        return data

    def _reply(self):
        """Reads the next reply, raising on an error packet; events are skipped."""
        while True:
            packet = self._read(32)
            kind = packet[0]
            if kind == 0:
                code, bad = packet[1], struct.unpack_from("<I", packet, 4)[0]
                raise X11Error(f"X error {code} (resource 0x{bad:x})")
            if kind == 1:
                extra = struct.unpack_from("<I", packet, 4)[0] * 4
                return packet + self._read(extra)

    def intern_atom(self, name, only_if_exists=False):
        raw = name.encode("latin-1")
        length = (8 + len(raw) + _pad(len(raw))) // 4
        self._sock.sendall(
            struct.pack("<BBHHxx", _INTERN_ATOM, int(only_if_exists), length, len(raw))
            + raw
            + b"\0" * _pad(len(raw))
        )
        return struct.unpack_from("<I", self._reply(), 8)[0]

    def selection_owner(self, selection):
        """The window that owns the selection atom, 0 for none."""
        self._sock.sendall(struct.pack("<BxHI", _GET_SELECTION_OWNER, 2, selection))
        return struct.unpack_from("<I", self._reply(), 8)[0]

    def atom_list(self, window, prop):
        """Values of an ATOM-typed property, or [] when it is absent."""
        self._sock.sendall(
            struct.pack("<BBHIIIII", _GET_PROPERTY, 0, 6, window, prop, _ATOM_TYPE, 0, 64)
        )
        reply = self._reply()
        fmt, count = reply[1], struct.unpack_from("<I", reply, 16)[0]
        if fmt != 32:
            return []
        return list(struct.unpack_from(f"<{count}I", reply, 32))

    def send_client_message(self, window, message_type, data32):
        words = (list(data32) + [0] * 5)[:5]
        event = struct.pack(
            "<BBHII5I", _CLIENT_MESSAGE, 32, 0, window, message_type, *words
        )
        # propagate=False, event mask 0: delivered to the window's owner only.
        self._sock.sendall(struct.pack("<BBHII", _SEND_EVENT, 0, 11, window, 0) + event)
        self.sync()

    def send_to_root(self, window, message_type, data32):
        """A client message about `window` for the window manager, as pagers send them."""
        words = (list(data32) + [0] * 5)[:5]
        event = struct.pack("<BBHII5I", _CLIENT_MESSAGE, 32, 0, window, message_type, *words)
        mask = _SUBSTRUCTURE_NOTIFY | _SUBSTRUCTURE_REDIRECT
        self._sock.sendall(struct.pack("<BBHII", _SEND_EVENT, 0, 11, self.root, mask) + event)
        self.sync()

    def redirect_root(self):
        """Takes SubstructureRedirect on the root window, as a window manager does.

        Raises when another client (a window manager) already holds it."""
        mask = _SUBSTRUCTURE_NOTIFY | _SUBSTRUCTURE_REDIRECT
        self._sock.sendall(struct.pack("<BxHIII", _CHANGE_WINDOW_ATTRIBUTES, 4, self.root,
                                       _CW_EVENT_MASK, mask))
        self.sync()

    def new_id(self):
        value = self._id_base | (self._next_id & self._id_mask)
        self._next_id += 1
        return value

    def create_window(self, x, y, width, height):
        window = self.new_id()
        self._sock.sendall(struct.pack("<BBHIIhhHHHHII", _CREATE_WINDOW, 0, 8, window, self.root,
                                       x, y, width, height, 0, 1, 0, 0))
        return window

    def map_window(self, window):
        self._sock.sendall(struct.pack("<BxHI", _MAP_WINDOW, 2, window))
        self.sync()

    def destroy_window(self, window):
        self._sock.sendall(struct.pack("<BxHI", _DESTROY_WINDOW, 2, window))
        self.sync()

    def grab_pointer(self):
        """Takes the pointer on the root window, as another program's menu or picker does;
        held until the connection closes. Returns the server's status (0: granted)."""
        self._sock.sendall(struct.pack("<BBHIHBBIII", _GRAB_POINTER, 0, 6, self.root, 0, 1, 1,
                                       0, 0, _CURRENT_TIME))
        return self._reply()[1]

    def has_property(self, window, prop):
        self._sock.sendall(struct.pack("<BBHIIIII", _GET_PROPERTY, 0, 6, window, prop, 0, 0, 1))
        return struct.unpack_from("<I", self._reply(), 8)[0] != 0  # the property's type

    def pixel(self, window, x, y):
        """The colour of one pixel of a 24-bit window, as "#RRGGBB": one round trip, for
        watching a window change without starting a program for each look."""
        self._sock.sendall(struct.pack("<BBHIhhHHI", _GET_IMAGE, _Z_PIXMAP, 5, window, x, y, 1, 1,
                                       0xFFFFFFFF))
        blue, green, red = self._reply()[32:35]
        return f"#{red:02X}{green:02X}{blue:02X}"

    def read_event(self):
        """The next 32-byte event (blocking); None when the server closed the connection."""
        try:
            return self._read(32)
        except (X11Error, OSError):
            return None

    def sync(self):
        """Round trip so that earlier requests are processed (and their errors seen)."""
        self.intern_atom("WM_PROTOCOLS", only_if_exists=True)


def supports_delete_window(display, window):
    with Connection(display) as conn:
        protocols = conn.intern_atom("WM_PROTOCOLS")
        delete = conn.intern_atom("WM_DELETE_WINDOW")
        return delete in conn.atom_list(window, protocols)


def request_close(display, window):
    """Sends WM_DELETE_WINDOW to `window`, as a window manager's close button does."""
    with Connection(display) as conn:
        protocols = conn.intern_atom("WM_PROTOCOLS")
        delete = conn.intern_atom("WM_DELETE_WINDOW")
        conn.send_client_message(window, protocols, [delete, _CURRENT_TIME])


def request_wm_close(display, window):
    """Asks the window manager to close `window` (_NET_CLOSE_WINDOW), as a pager does."""
    with Connection(display) as conn:
        close = conn.intern_atom("_NET_CLOSE_WINDOW")
        conn.send_to_root(window, close, [_CURRENT_TIME, 2])


def wait_for_window_manager(display, timeout):
    """Waits until a window manager manages new windows: a probe window mapped now gets
    its WM_STATE. A manager still starting up may lose a map request, so the probe asks
    again every half second. False when none managed it in time."""
    import time

    with Connection(display) as conn:
        wm_state = conn.intern_atom("WM_STATE")
        probe = conn.create_window(0, 0, 10, 10)
        try:
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                conn.map_window(probe)
                asked = time.monotonic()
                while time.monotonic() - asked < 0.5:
                    if conn.has_property(probe, wm_state):
                        return True
                    time.sleep(0.01)
            return False
        finally:
            conn.destroy_window(probe)


def display_number(display_env=None):
    value = display_env if display_env is not None else os.environ.get("DISPLAY", "")
    return int(value.rsplit(":", 1)[1].split(".")[0])


def focus_follows_pointer(display):
    """Returns keyboard focus to PointerRoot, the server's own focus-follows-pointer mode.

    Without a window manager a GTK window that maps takes the focus for itself and keeps
    it; PointerRoot gives the focus back to whichever window the pointer enters.
    """
    with Connection(display) as conn:
        _SET_INPUT_FOCUS, pointer_root = 42, 1
        conn._sock.sendall(struct.pack("<BBHII", _SET_INPUT_FOCUS, pointer_root, 3,
                                       pointer_root, _CURRENT_TIME))
        conn.sync()
