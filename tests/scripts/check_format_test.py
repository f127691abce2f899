#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""scripts/check_format.py over a small git tree: which files it names, and --fix."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from scratch_git_tree import scratch_git_tree

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.join(HERE, "..", "..")
SCRIPT = os.path.join(REPO, "scripts", "check_format.py")


class CheckFormat(unittest.TestCase):
    def run_script(self, *args):
        return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)

    def test_tracked_unformatted_files_are_named_and_fixed(self):
        files = {
            "good.cpp": "int main() {\n    return 0;\n}\n",
            "lib/bad.h": "int  f( int x );\n",
            "lib/bad.cpp": "int f(int x) {\nreturn x;}\n",
            # Generated, and compared byte for byte to its generator's output.
            "colour/colour_name_table.cpp": "int  table[] = {1,\n2};\n",
            "notes.txt": "int  not_cpp;\n",
        }
        with tempfile.TemporaryDirectory(prefix="check-format-") as root:
            shutil.copy(os.path.join(REPO, ".clang-format"), root)
            scratch_git_tree(root, files)
            with open(os.path.join(root, "untracked.cpp"), "w") as f:
                f.write("int  x;\n")

            done = self.run_script(root)
            self.assertEqual(done.returncode, 1, done.stdout)
            named = sorted(line.split(":")[0] for line in done.stdout.splitlines()
                           if "not as clang-format" in line)
            self.assertEqual(named, ["lib/bad.cpp", "lib/bad.h"])

            self.assertEqual(self.run_script("--fix", root).returncode, 0)
            with open(os.path.join(root, "lib/bad.h")) as f:
                self.assertEqual(f.read(), "int f(int x);\n")
            with open(os.path.join(root, "colour/colour_name_table.cpp")) as f:
                self.assertEqual(f.read(), files["colour/colour_name_table.cpp"])
            done = self.run_script(root)
            self.assertEqual(done.returncode, 0, done.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
