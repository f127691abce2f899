#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Tests that drive other programs skip, with the reason, when those are not there.

    needs.py PROGRAM... -- COMMAND [ARGS...]

runs COMMAND when every PROGRAM is installed (a name found on PATH, or an absolute path
that can be run); otherwise it names the missing ones and exits with SKIP (77), which
CTest reports as a skipped test (the SKIP_RETURN_CODE property).

run_unittests() is unittest.main for such scripts: a test skipped inside the script also
makes the whole script exit with SKIP, so that CTest shows it rather than a pass.
"""

import os
import shutil
import sys
import unittest

SKIP = 77


def missing(programs):
    return [p for p in programs
            if not (os.access(p, os.X_OK) if os.path.isabs(p) else shutil.which(p))]


def run_unittests(argv):
    """Runs the tests of __main__ with unittest's argv; returns the exit status."""
    program = unittest.main(module="__main__", argv=argv, verbosity=2, exit=False)
    result = program.result
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        for test, reason in result.skipped:
            print(f"SKIP: {test.id()}: {reason}", flush=True)
        return SKIP
    return 0


def main(argv):
    if "--" not in argv or argv.index("--") == len(argv) - 1:
        sys.exit(__doc__)
    split = argv.index("--")
    absent = missing(argv[:split])
    if absent:
        print(f"SKIP: not installed: {', '.join(absent)} "
              "(scripts/install-deps.sh test installs them)", flush=True)
        return SKIP
    command = argv[split + 1:]
    os.execvp(command[0], command)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
