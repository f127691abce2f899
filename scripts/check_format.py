#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Every tracked C++ file is as clang-format (the repository's .clang-format) writes it.

    scripts/check_format.py [--fix] [ROOT]

Lists the *.cpp and *.h files git tracks under ROOT (default: the current
directory) and prints those clang-format would change. With --fix, formats
them in place instead (make format). Exempt: the generated colour name table,
which its generator writes and a test compares to the generator's output byte
for byte. Exits 1 when a file differs, 77 (a skip) when ROOT is not a git
checkout or clang-format is missing.
"""

import os
import shutil
import subprocess
import sys

from tracked_files import tracked_files

EXEMPT = {"colour/colour_name_table.cpp"}
# Debian 12's; another version formats a few constructs differently.
CANDIDATES = ["clang-format-14", "clang-format"]


def main(argv):
    fix = "--fix" in argv
    args = [a for a in argv if a != "--fix"]
    root = args[0] if args else "."
    tool = next((t for t in CANDIDATES if shutil.which(t)), None)
    if tool is None:
        print("SKIP: no clang-format on PATH")
        return 77
    files, error = tracked_files(root, "*.cpp", "*.h")
    if files is None:
        print(f"SKIP: {root} is not a git checkout: {error}")
        return 77
    files = [p for p in files if p not in EXEMPT]
    if fix:
        return subprocess.run([tool, "-i", *files], cwd=root).returncode
    done = subprocess.run([tool, "--dry-run", "--Werror", *files], cwd=root,
                          capture_output=True, text=True)
    # One "PATH:LINE:COL: error: code should be clang-formatted" line a change.
    differing = sorted({line.split(":")[0] for line in done.stderr.splitlines()
                        if ": error: " in line})
    if done.returncode != 0 and not differing:
        print(done.stderr.strip())
        return 1
    for path in differing:
        print(f"{path}: not as clang-format writes it")
    print(f"{len(files)} C++ files, {len(differing)} not formatted (make format fixes them)")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
