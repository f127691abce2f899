"""A few requests of the X11 core protocol, spoken directly over the server's Unix socket.

Only what the harness cannot get from xdotool: asking a window to close the way a window
manager's close button does (a WM_PROTOCOLS / WM_DELETE_WINDOW client message). xdotool's
`windowclose` destroys the window and `windowkill` kills the client, and `wmctrl -c` only
asks a window manager, which our Xvfb sessions do not run.
"""

import os
import socket
import struct

_INTERN_ATOM = 16
_GET_PROPERTY = 20
_SEND_EVENT = 25
_CLIENT_MESSAGE = 33
_ATOM_TYPE = 4
_CURRENT_TIME = 0


class X11Error(Exception):
    pass


def _pad(n):
    return (4 - n % 4) % 4


class Connection:
    """One unauthenticated little-endian connection to display number `display`.

    Our Xvfb runs without an auth file, so no cookie is sent.
    """

    def __init__(self, display, timeout=5.0):
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.settimeout(timeout)
        self._sock.connect(f"/tmp/.X11-unix/X{display}")
        self._sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = self._read(8)
        extra = struct.unpack_from("<H", head, 6)[0] * 4
        body = self._read(extra)
        if head[0] != 1:
            reason = body[: head[1]].decode("latin-1", "replace")
            raise X11Error(f"X server refused the connection: {reason}")

    def close(self):
        self._sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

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
