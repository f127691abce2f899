#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs Orca for one test session only, with Orca's own arguments.

Orca's launcher counts every process named "orca" of this user on the machine: it refuses
to start beside one (another test's, another session's), and with --replace it kills them
all. Here its count is limited to nothing, so the session's Orca starts alone and no
other is touched.
"""

import runpy
import shutil
import sys

if __name__ == "__main__":
    launcher = shutil.which("orca")
    if launcher is None:
        sys.exit("orca is not installed")
    sys.argv = [launcher] + sys.argv[1:]
    orca = runpy.run_path(launcher, run_name="orca_launcher")
    main = orca["main"]
    main.__globals__["otherOrcas"] = lambda: []
    sys.exit(main())
