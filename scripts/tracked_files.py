#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The files git tracks under a folder, for the checks that read them."""

import subprocess


def tracked_files(root, *patterns):
    """(paths relative to root, "") or (None, git's complaint) when root is
    not a git checkout; patterns are pathspecs such as "*.cpp"."""
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", *patterns],
                            capture_output=True)
    if listed.returncode != 0:
        return None, listed.stderr.decode().strip()
    return [p for p in listed.stdout.decode().split("\0") if p], ""
