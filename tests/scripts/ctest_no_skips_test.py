#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""scripts/ctest_no_skips.py over small CTest trees: a skip, which ctest alone
passes, fails the run, and so does a run with no tests."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "ctest_no_skips.py")
PASS = 'add_test(passes "/bin/sh" "-c" "exit 0")\n'
SKIP = ('add_test(skips "/bin/sh" "-c" "echo SKIP: not installed: Xvfb; exit 77")\n'
        "set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77)\n")
FAIL = 'add_test(fails "/bin/sh" "-c" "exit 1")\n'
NOT_APPLICABLE = ('add_test(needs_root "/bin/sh" "-c" '
                  '"echo NOT APPLICABLE: no user namespace here; exit 77")\n'
                  "set_tests_properties(needs_root PROPERTIES SKIP_RETURN_CODE 77)\n")


def run(testfile, command, as_root=None):
    """ctest_no_skips over a tree of `testfile`; as_root pretends to be root (True)
    or an ordinary user (False)."""
    env = dict(os.environ)
    if as_root is not None:
        env["CTEST_NO_SKIPS_AS_ROOT"] = "1" if as_root else "0"
    with tempfile.TemporaryDirectory(prefix="ctest-no-skips-") as tree:
        with open(os.path.join(tree, "CTestTestfile.cmake"), "w") as f:
            f.write(testfile)
        done = subprocess.run(command + ["--test-dir", tree], capture_output=True, text=True,
                              env=env)
        return done.returncode, done.stdout


class NoSkips(unittest.TestCase):
    def test_ctest_alone_passes_a_skip(self):
        self.assertEqual(run(PASS + SKIP, ["ctest"])[0], 0)

    def test_outcomes(self):
        cases = [
            ("all pass", PASS, True),
            ("a skip", PASS + SKIP, False),
            ("a failure", PASS + FAIL, False),
            ("a program not found", PASS + 'add_test(lost "/nonexistent/program")\n', False),
            ("no tests", "", False),
        ]
        for what, testfile, passes in cases:
            with self.subTest(what):
                status, out = run(testfile, [sys.executable, SCRIPT])
                self.assertEqual(status == 0, passes, out)

    def test_the_skipped_test_and_its_reason_are_named(self):
        status, out = run(PASS + SKIP, [sys.executable, SCRIPT])
        self.assertEqual(status, 1)
        self.assertIn("1 test(s) skipped", out)
        self.assertIn("skips: SKIP: not installed: Xvfb", out)

    def test_a_failure_is_not_listed_as_a_skip(self):
        status, out = run(PASS + FAIL + SKIP, [sys.executable, SCRIPT])
        self.assertNotEqual(status, 0)
        self.assertIn("1 test(s) skipped", out)
        self.assertNotIn("  fails:", out)

    def test_not_applicable_passes_only_an_ordinary_user(self):
        cases = [
            ("ordinary user", False, PASS + NOT_APPLICABLE, 0),
            ("root", True, PASS + NOT_APPLICABLE, 1),
            ("ordinary user, a missing program beside it", False, PASS + NOT_APPLICABLE + SKIP, 1),
        ]
        for what, as_root, testfile, want in cases:
            with self.subTest(what):
                status, out = run(testfile, [sys.executable, SCRIPT], as_root=as_root)
                self.assertEqual(status, want, out)
                if as_root:
                    self.assertIn("needs_root: NOT APPLICABLE: no user namespace here", out)
                else:
                    self.assertIn("1 test(s) not applicable", out)
                    self.assertIn("needs_root: no user namespace here", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
