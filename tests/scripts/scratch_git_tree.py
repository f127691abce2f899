#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A small git tree for the tests of the repository checks."""

import os
import subprocess


def scratch_git_tree(root, files):
    """Writes files ({path: text}) under root and tracks them in a new repository."""
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)
    subprocess.run(["git", "-C", root, "init", "-q"], check=True)
    subprocess.run(["git", "-C", root, "add", "."], check=True)
