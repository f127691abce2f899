#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when a source file includes from a layer above its own, or when the
platform names the application.

Usage: check_layers.py [ROOT]   (default: the repository holding this script)

The layers, lowest first (docs/architecture.md). A folder may include from
itself and from the folders it lists; a test file (*_test.cpp, *_fuzz.cpp)
may also include the test support and the headless display. Everything under
tests/, bench/ and fuzz/ sits on top and may include anything. Our own
headers are checked whichever quotes include them ("..." or <...>); the
system's are left alone. Each offending include is printed as
"file:line: includes PATH (LAYER), above LAYER".

The platform knows nothing of the application: a string in a platform source
(tests aside) that holds the application's name is printed as
"file:line: names the application in STRING".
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

# The X11 display's rooms, lowest first: the port over xcb, what a key
# means, the selections, drag and drop, the screen pick, and the display and
# its windows, which use them all.
X11_ROOMS = ["port", "keyboard", "selection", "dnd", "pick", "window"]

# A display backend is a folder of platform/ that holds its registration (a
# *_registration.h at any depth): found, not listed, so that adding one is
# its folder and its registration. It uses the whole platform below it and
# the display core, never another backend.
BACKEND_BELOW = PLATFORM_CORE + ["platform/bus", "platform/display"]


def x11_rooms(rooms, below):
    """Folders of one backend, each using those before it and what lies below."""
    return {f"platform/x11/{room}": below + [f"platform/x11/{r}" for r in rooms[:i]]
            for i, room in enumerate(rooms)}


# What each layer may include besides itself.
ALLOWED = {
    "platform/support": [],
    "platform/screen": ["platform/support"],
    "platform/storage": ["platform/support", "platform/screen"],
    "platform/launch": ["platform/support", "platform/screen"],
    "platform/app": ["platform/support", "platform/screen", "platform/storage", "platform/launch"],
    "platform/interface": PLATFORM_CORE[:5],
    # The D-Bus module: a shared object of its own behind a C boundary.
    "platform/bus": ["platform/support", "platform/bus/atspi", "platform/bus/portal"],
    # The bridge and the portal's pick stand side by side under the module's
    # C table (platform/bus itself).
    "platform/bus/atspi": ["platform/support", "platform/bus"],
    "platform/bus/portal": ["platform/support", "platform/bus"],
    # The display core: DisplayBackend written once, below the windows' API
    # only; what it drives is a backend's.
    "platform/display": PLATFORM_CORE[:5] + ["platform/bus"],
    # The backends are added as they are found (backend_layers); the X11
    # one has rooms of its own.
    **x11_rooms(X11_ROOMS, BACKEND_BELOW),
    # The colour record and its text forms need only the pixel colour and
    # the small text helpers.
    "colour": ["platform/support"],
    "store": PLATFORM_CORE + ["colour"],
    "resources": PLATFORM_CORE + ["colour", "store"],
    "app": PLATFORM_CORE + ["platform/displays", "colour", "store", "resources"],
}
TOP = ["tests/support", "tests", "bench", "fuzz"]
TEST_EXTRAS = ["tests/support", "platform/headless"]

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)')
# What the application is called; the platform's sources hold none of it.
APPLICATION_NAMES = re.compile(r"swatchwell", re.IGNORECASE)
# A string literal or the rest of the line as a comment, whichever starts first.
STRING_OR_COMMENT = re.compile(r'"(?:[^"\\\n]|\\.)*"|//.*')


def backend_layers(root):
    """ALLOWED with every backend found under root's platform/ and, above
    them all, platform/displays: the table of their registrations, for the
    program to choose among."""
    platform = root / "platform"
    found = sorted(f"platform/{folder.name}" for folder in
                   (platform.iterdir() if platform.is_dir() else [])
                   if folder.is_dir() and any(folder.rglob("*_registration.h")))
    layers = dict(ALLOWED)
    for backend in found:
        layers.setdefault(backend, BACKEND_BELOW)
    rooms = [layer for layer in ALLOWED if any(layer.startswith(b + "/") for b in found)]
    layers["platform/displays"] = BACKEND_BELOW + found + rooms
    return layers


def layer_of(relative, layers):
    """The layer a repository path belongs to, or None."""
    for layer in sorted(list(layers) + TOP, key=len, reverse=True):
        if relative == layer or relative.startswith(layer + "/"):
            return layer
    return None


def is_test(path):
    return path.stem.endswith("_test") or path.stem.endswith("_fuzz")


def check(root):
    problems = []
    layers = backend_layers(root)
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
        own = layer_of(relative, layers)
        if own is None:
            problems.append(f"{relative}: not in any layer")
            continue
        if own.split("/")[0] in TOP:
            continue
        allowed = {own, *layers[own]}
        if is_test(path):
            allowed.update(TEST_EXTRAS)
        names_checked = own.startswith("platform/") and not is_test(path)
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                if names_checked:
                    problems.extend(f"{relative}:{number}: names the application in {token}"
                                    for token in STRING_OR_COMMENT.findall(line)
                                    if token.startswith('"') and APPLICATION_NAMES.search(token))
                continue
            included = match.group(1) or match.group(2)
            target = layer_of(included, layers)
            if target is None:
                # The system's headers, and a path relative to the including
                # file, which stays in its folder.
                if match.group(2) or ("/" not in included and (path.parent / included).exists()):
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
        print(f"{len(problems)} problem(s): includes outside their layer or the application named")
        return 1
    print("every include stays within its layer, and the platform names no application")
    return 0


if __name__ == "__main__":
    sys.exit(main())
