#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""scripts/check_spdx.py over a small git tree: which tracked files it names."""

import os
import subprocess
import sys
import tempfile
import unittest

from scratch_git_tree import scratch_git_tree

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check_spdx.py")
TAG = "SPDX-License-Identifier: MIT"


class CheckSpdx(unittest.TestCase):
    def test_tracked_files_without_the_line_are_named(self):
        files = {
            "main.cpp": f"// {TAG}\nint main() {{}}\n",
            "run.py": f"#!/usr/bin/python3\n# {TAG}\n",
            "CMakeLists.txt": "project(x)\n",  # lacks it
            "late.h": "\n" * 7 + f"// {TAG}\n",  # too far down
            "other.sh": "# SPDX-License-Identifier: GPL-2.0\n",  # another licence
            "fuzz/corpus/hex/seed": "FF00",
            "docs/notes.md": "# Notes\n",
            "icon.png": "\x89PNG",
            "LICENSE": "MIT License\n",
        }
        with tempfile.TemporaryDirectory(prefix="check-spdx-") as root:
            scratch_git_tree(root, files)
            with open(os.path.join(root, "untracked.cpp"), "w") as f:
                f.write("int x;\n")
            done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True,
                                  text=True)
            self.assertEqual(done.returncode, 1, done.stdout)
            named = sorted(line.split(":")[0] for line in done.stdout.splitlines()
                           if "no \"SPDX" in line)
            self.assertEqual(named, ["CMakeLists.txt", "late.h", "other.sh"])

            for path in named:
                with open(os.path.join(root, path), "w") as f:
                    f.write(f"# {TAG}\n")
            done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True,
                                  text=True)
            self.assertEqual(done.returncode, 0, done.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
