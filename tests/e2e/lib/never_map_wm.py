#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A window manager that never maps anything: it holds SubstructureRedirect on the root
window of display number argv[1] and ignores every request, as a hung window manager
would. Prints "ready" once it holds the redirect; runs until killed or the server goes.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_wire  # noqa: E402

if __name__ == "__main__":
    conn = x11_wire.Connection(int(sys.argv[1]), timeout=None)
    conn.redirect_root()
    print("ready", flush=True)
    # Map and configure requests are read and dropped, so the server never blocks on us.
    while conn.read_event() is not None:
        pass
