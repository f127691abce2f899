#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs ctest and fails when any test was skipped or none ran.

    scripts/ctest_no_skips.py CTEST-ARGUMENTS...

A test that cannot find its programs reports a skip, which ctest alone counts as a
pass; `make test` installs every program the tests need, so there a skip means
something is missing and the suite must not pass. Exits with ctest's status when
that is not 0, else 1 when a test was skipped or not run, else 0.

A test that needs root and finds that this machine gives an ordinary user no way
to run it (tests/e2e/lib/privileged.py) says "NOT APPLICABLE: reason": for an
ordinary user that is listed apart and does not fail the run; for root, who can
run every test, it is a skip like any other.
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


NOT_APPLICABLE = "NOT APPLICABLE:"


def skipped_tests(junit):
    """(name, reason) of every test the JUnit report shows as not run (a test that
    ran and failed is ctest's to report, not a skip)."""
    found = []
    for case in ET.parse(junit).getroot().iter("testcase"):
        skipped = case.find("skipped")
        if case.find("failure") is not None or case.get("status") == "fail":
            continue
        if skipped is None and case.get("status", "run") == "run":
            continue
        out = case.findtext("system-out") or ""
        lines = [line for line in out.splitlines()
                 if line.startswith("SKIP") or line.startswith(NOT_APPLICABLE)]
        reason = lines[-1] if lines else (skipped.get("message") if skipped is not None
                                          else case.get("status"))
        found.append((case.get("name"), reason))
    return found


def main(args):
    # CTEST_NO_SKIPS_AS_ROOT=0 or 1 stands in for the real answer, for this
    # script's own tests.
    pretend = os.environ.get("CTEST_NO_SKIPS_AS_ROOT")
    as_root = pretend == "1" if pretend in ("0", "1") else os.geteuid() == 0
    with tempfile.TemporaryDirectory(prefix="ctest-junit-") as tmp:
        junit = os.path.join(tmp, "junit.xml")
        status = subprocess.run(["ctest", *args, "--no-tests=error",
                                 "--output-junit", junit]).returncode
        not_run = skipped_tests(junit) if os.path.exists(junit) else []
    not_applicable = [(name, reason) for name, reason in not_run
                      if not as_root and reason and reason.startswith(NOT_APPLICABLE)]
    skipped = [case for case in not_run if case not in not_applicable]
    if not_applicable:
        print(f"\n{len(not_applicable)} test(s) not applicable to an ordinary user on this "
              "machine (root runs them):")
        for name, reason in not_applicable:
            print(f"  {name}: {reason[len(NOT_APPLICABLE):].strip()}")
    if skipped:
        print(f"\n{len(skipped)} test(s) skipped, which counts as a failure here:")
        for name, reason in skipped:
            print(f"  {name}: {reason}")
    if status != 0:
        return status
    return 1 if skipped else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
