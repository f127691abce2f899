#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the linker script that puts the functions a start runs side by side.

    scripts/start_up_order.py PROGRAM [-o cmake/start_up_order.ld]

PROGRAM is a Release build of swatchwell linked in the plain order
(-DSWATCHWELL_START_UP_ORDER=OFF): callgrind names only the functions of .text. Starts it
under callgrind on a private Xvfb, at scale 1 and at scale 2, with its settings file in
place as at every start but the first; lets it run until its window has been up for a
second (when startup.py reads the peak memory) and ends it. Every function of the program's own that ran is listed, in one
section placed before the rest of .text.

The kernel maps a program's pages in blocks around each one touched, so code that a start
runs, spread over the whole text, makes nearly all of it resident; side by side it is a
fifth. A name that no longer exists matches nothing, and a function added since is only
not in the block: the list ages gently, and is made again after larger changes.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e", "lib"))
import xharness  # noqa: E402

SETTINGS = bytes.fromhex("0000F041 00004842 D8D8D800")
# What runs only when a wait ends on a deadline (a put the server has not yet
# answered): a real start meets it, the slowed one under callgrind seldom does.
ON_DEADLINES = re.compile(r"^_ZNK?\d*(Deadlines|X11Presenter)|11on_deadline|13next_deadline")
HEADER = """\
/* SPDX-License-Identifier: MIT */
/* The functions a start runs, side by side before the rest of the program's code, so
   that it maps a few blocks of its text and not all of them. Written by
   scripts/start_up_order.py; a name that is gone matches nothing. */
SECTIONS
{
  .text.start_up :
  {
    *(.text.startup .text.startup.*)
"""
FOOTER = """\
  }
}
INSERT BEFORE .text;
"""


def functions_run(callgrind_out, program):
    """Names (mangled) of the functions of `program` with any cost in the profile."""
    objects, functions = {}, {}
    current_object = current_function = None
    ran = []
    seen = set()
    pattern = re.compile(r"^(c?ob|c?fn|c?fi|c?fe|fl)=\((\d+)\)(?: (.*))?$")
    with open(callgrind_out) as f:
        for line in f:
            found = pattern.match(line.rstrip("\n"))
            if found:
                kind, number, name = found.groups()
                table = objects if kind.endswith("ob") else functions if kind.endswith(
                    "fn") else None
                if table is not None and name is not None:
                    table[number] = name
                if kind == "ob":
                    current_object = objects.get(number)
                elif kind == "fn":
                    current_function = functions.get(number)
                continue
            if not line[:1].isdigit() and line[:1] not in "+-*":
                continue
            if current_object == program and current_function not in seen:
                seen.add(current_function)
                ran.append(current_function)
    return ran


def section_names(function):
    """The sections a function may be in: constructors and destructors are emitted under
    one of their variants' names and aliased."""
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_.]*", function):
        return []
    variant = re.search(r"(?<=[0-9A-Za-z])([CD])([0-3])(?=E|I)", function)
    if not variant:
        return [function]
    kinds = ["C1", "C2"] if variant.group(1) == "C" else ["D0", "D1", "D2"]
    return [function[:variant.start()] + kind + function[variant.end():] for kind in kinds]


def profile(program, scale, out_dir):
    out = os.path.join(out_dir, f"callgrind.{scale}")
    with xharness.Session(dbus=False) as session:
        if scale != 1:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {96 * scale}\n", text=True,
                           env=session.env, check=True)
        with open(os.path.join(session.env["XDG_CONFIG_HOME"], "Tincel_settings"), "wb") as f:
            f.write(SETTINGS)
        app = session.start(["valgrind", "--tool=callgrind", "--demangle=no",
                             "--dump-instr=no", f"--callgrind-out-file={out}", program],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        session.find_window("Swatchwell", timeout=60.0)
        time.sleep(1.0)
        xharness.end_process(app.popen, grace=30.0)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("-o", "--output",
                        default=os.path.normpath(os.path.join(HERE, "..", "cmake", "start_up_order.ld")))
    args = parser.parse_args()
    program = os.path.realpath(args.program)
    sections = subprocess.run(["readelf", "-SW", program], check=True, capture_output=True,
                              text=True).stdout
    if ".text.start_up" in sections:
        parser.error(f"{args.program} is linked in the start-up order: build it with "
                     "-DSWATCHWELL_START_UP_ORDER=OFF")
    names, seen = [], set()
    with tempfile.TemporaryDirectory(prefix="swatchwell-order-") as tmp:
        for scale in (1, 2):
            for function in functions_run(profile(program, scale, tmp), program):
                for name in section_names(function):
                    if name not in seen:
                        seen.add(name)
                        names.append(name)
    symbols = subprocess.run(["nm", "--defined-only", program], check=True,
                             capture_output=True, text=True).stdout.split("\n")
    for line in symbols:
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tTwW" and ON_DEADLINES.search(fields[2]):
            for name in section_names(fields[2]):
                if name not in seen:
                    seen.add(name)
                    names.append(name)
    with open(args.output, "w") as f:
        f.write(HEADER)
        for name in names:
            f.write(f"    *(.text.{name})\n")
        f.write(FOOTER)
    print(f"{len(names)} sections in {args.output}")


if __name__ == "__main__":
    main()
