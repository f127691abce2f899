#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Every tracked source, script and build file names its licence near its top.

    scripts/check_spdx.py [ROOT]

Lists the files git tracks under ROOT (default: the current directory) and prints those
without an "SPDX-License-Identifier: MIT" line among their first lines. Exempt: the
fuzzers' seed corpora (raw inputs), images, documentation and the licence itself, and
the few packaging files whose format has no comments. Exits 1 when a file lacks the
line, 77 (a skip) when ROOT is not a git checkout.
"""

import fnmatch
import os
import sys

from tracked_files import tracked_files

TAG = b"SPDX-License-Identifier: MIT"
HEAD_LINES = 5
EXEMPT = [
    "fuzz/corpus/*",
    "*.png", "*.jpg", "*.svg", "*.ico", "*.xcf",
    "*.md", "LICENSE",
    # Formats without comments: Debian's changelog, its machine-readable copyright
    # file (which states the licence itself) and the source format's one line.
    "debian/changelog", "debian/copyright", "debian/source/format",
]


def exempt(path):
    return any(fnmatch.fnmatchcase(path, pattern) for pattern in EXEMPT)


def carries_tag(path):
    try:
        with open(path, "rb") as f:
            head = [f.readline() for _ in range(HEAD_LINES)]
    except OSError:
        return False
    return any(TAG in line for line in head)


def main(argv):
    root = argv[0] if argv else "."
    files, error = tracked_files(root)
    if files is None:
        print(f"SKIP: {root} is not a git checkout: {error}")
        return 77
    lacking = [p for p in files if not exempt(p) and not carries_tag(os.path.join(root, p))]
    for path in lacking:
        print(f"{path}: no \"{TAG.decode()}\" line in its first {HEAD_LINES} lines")
    print(f"{len(files)} tracked files, {len(lacking)} without the licence line")
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
