#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs ctest and fails when any test was skipped or none ran.

    scripts/ctest_no_skips.py CTEST-ARGUMENTS...

A test that cannot find its programs reports a skip, which ctest alone counts as a
pass; `make test` installs every program the tests need, so there a skip means
something is missing and the suite must not pass. Exits with ctest's status when
that is not 0, else 1 when a test was skipped or not run, else 0.
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def skipped_tests(junit):
    """(name, reason) of every test the JUnit report shows as not run."""
    found = []
    for case in ET.parse(junit).getroot().iter("testcase"):
        skipped = case.find("skipped")
        if skipped is None and case.get("status", "run") == "run":
            continue
        out = case.findtext("system-out") or ""
        lines = [line for line in out.splitlines() if line.startswith("SKIP")]
        reason = lines[-1] if lines else (skipped.get("message") if skipped is not None
                                          else case.get("status"))
        found.append((case.get("name"), reason))
    return found


def main(args):
    with tempfile.TemporaryDirectory(prefix="ctest-junit-") as tmp:
        junit = os.path.join(tmp, "junit.xml")
        status = subprocess.run(["ctest", *args, "--no-tests=error",
                                 "--output-junit", junit]).returncode
        skipped = skipped_tests(junit) if os.path.exists(junit) else []
    if skipped:
        print(f"\n{len(skipped)} test(s) skipped, which counts as a failure here:")
        for name, reason in skipped:
            print(f"  {name}: {reason}")
    if status != 0:
        return status
    return 1 if skipped else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
