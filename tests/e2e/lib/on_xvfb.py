#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs one command under a private Xvfb (1280x800x24, no window manager) and passes its
output and exit status through.

    tests/e2e/lib/on_xvfb.py COMMAND [ARGS...]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xharness  # noqa: E402

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with xharness.Session(dbus=False) as session:
        sys.exit(subprocess.run(sys.argv[1:], env=session.env).returncode)
