#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when a source file includes from a layer above its own.

Usage: check_layers.py [ROOT]   (default: the repository holding this script)

The layers, lowest first (docs/architecture.md). A folder may include from
itself and from the folders it lists; a test file (*_test.cpp, *_fuzz.cpp)
may also include the test support and the headless display. Everything under
tests/, bench/ and fuzz/ sits on top and may include anything. Each offending
include is printed as "file:line: includes PATH (LAYER), above LAYER".
"""

import pathlib
import re
import sys

PLATFORM_CORE = [
    "platform/support",
    "platform/screen",
    "platform/storage",
    "platform/launch",
    "platform/app",
    "platform/interface",
]

# What each layer may include besides itself.
ALLOWED = {
    "platform/support": [],
    "platform/screen": ["platform/support"],
    "platform/storage": ["platform/support", "platform/screen"],
    "platform/launch": ["platform/support", "platform/screen"],
    "platform/app": ["platform/support", "platform/screen", "platform/storage", "platform/launch"],
    "platform/interface": PLATFORM_CORE[:5],
    # Display backends: the whole platform below them, never each other.
    "platform/headless": PLATFORM_CORE,
    "platform/x11": PLATFORM_CORE,
    # The application is written against the platform, not a backend.
    "colour": PLATFORM_CORE,
    "store": PLATFORM_CORE + ["colour"],
    "resources": PLATFORM_CORE + ["colour", "store"],
    "app": PLATFORM_CORE + ["colour", "store", "resources"],
}
TOP = ["tests/support", "tests", "bench", "fuzz"]
TEST_EXTRAS = ["tests/support", "platform/headless"]

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative):
    """The layer a repository path belongs to, or None."""
    for layer in sorted(list(ALLOWED) + TOP, key=len, reverse=True):
        if relative == layer or relative.startswith(layer + "/"):
            return layer
    return None


def is_test(path):
    return path.stem.endswith("_test") or path.stem.endswith("_fuzz")


def check(root):
    problems = []
    # Build trees: ours (build*) and the Debian package's (obj-<triplet>,
    # debian/ with its staging trees).
    skipped = {"build", ".git", "debian"}
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        top = relative.split("/")[0]
        if top in skipped or top.startswith(("build", "obj-")):
            continue
        own = layer_of(relative)
        if own is None:
            problems.append(f"{relative}: not in any layer")
            continue
        if own.split("/")[0] in TOP:
            continue
        allowed = {own, *ALLOWED[own]}
        if is_test(path):
            allowed.update(TEST_EXTRAS)
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            target = layer_of(included)
            if target is None:
                # A path relative to the including file stays in its folder.
                if "/" not in included and (path.parent / included).exists():
                    continue
                problems.append(f"{relative}:{number}: includes {included}, which is in no layer")
            elif target not in allowed:
                problems.append(
                    f"{relative}:{number}: includes {included} ({target}), above {own}")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    problems = check(root.resolve())
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) reach outside their layer")
        return 1
    print("every include stays within its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
