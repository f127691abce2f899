#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a paste costs the running Swatchwell in resident peak, from outside it, under a
private Xvfb.

    bench/process/paste_memory.py [-n ROUNDS] [--source XDND_SOURCE] SWATCHWELL

Each round and case starts the program twice, each time under a fresh Xvfb with a
throwaway home: once to measure the first paste, once after a 7-byte paste (so that what
any first paste costs is paid before measuring). It has xclip hold the case's text,
presses Ctrl+V, waits for the console line the paste prints, and reads VmHWM and VmRSS
from /proc/<pid>/status before and after:

  small      "#336699", 7 bytes;
  1 MB       1,000,000 bytes of lines, "#AA5500 ..." first: one property from xclip;
  1 MB line  1,000,000 bytes on one line, "#AA5500" first;
  4 MB       4,000,000 bytes: INCR from xclip, refused as more than 1 MiB;
  1 MB INCR  the 1 MB lines from the scripted owner (--source) in INCR chunks of 512 KiB.

Prints a Markdown table of medians: VmHWM and VmRSS growth in MiB for each case, and the
VmHWM growth less that of the small paste measured the same way (the target: under
0.5 MiB).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "lib"))
import xharness  # noqa: E402

SETTINGS = bytes.fromhex("0000F041 00004842 D8D8D800")
BIG = 1_000_000
LINE = b"#AA5500 and a long text after it, as a pasted document would have\n"


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field}")


def wait_for(predicate, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out waiting for {what}")
        time.sleep(0.02)


def clipboard_holds(session, head):
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env,
                          capture_output=True, timeout=20)
    return done.returncode == 0 and done.stdout.startswith(head)


def hold_with_xclip(session, data_file, head):
    with open(data_file, "rb") as data:
        # Its child, left holding the clipboard, complains when the server goes.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], stdin=data, env=session.env,
                       stderr=subprocess.DEVNULL, check=True, timeout=20)
    # xclip takes the selection in a child after it returns.
    wait_for(lambda: clipboard_holds(session, head), "xclip holding the clipboard")


def paste(session, pid, log, line):
    """VmHWM and VmRSS growth in KiB over one Ctrl+V that prints `line`."""
    def printed():
        with open(log, "rb") as f:
            return f.read().count(line)

    seen = printed()
    before_hwm, before_rss = status_kib(pid, "VmHWM"), status_kib(pid, "VmRSS")
    session.key("ctrl+v")
    wait_for(lambda: printed() > seen, f"console line {line!r}")
    # What the window does after the line (drawing, speaking) settles.
    time.sleep(0.3)
    return status_kib(pid, "VmHWM") - before_hwm, status_kib(pid, "VmRSS") - before_rss


def one_case(exe, source, files, case, warm):
    with xharness.Session(dbus=False) as session:
        with open(os.path.join(session.env["XDG_CONFIG_HOME"], "Tincel_settings"), "wb") as f:
            f.write(SETTINGS)
        log = os.path.join(session.dir, "app.log")
        app = session.start([exe], stdout="app.log")
        try:
            wid = session.find_window("Swatchwell")
            session.hover(wid, 184, 110)
            session.focus(wid)
            if warm:
                hold_with_xclip(session, files["warm"], b"#123456")
                paste(session, app.pid, log, b" *dragged text/plain* '#123456' '7' \n")
            name, line = case
            if name == "1 MB INCR":
                owner = session.start([source, "--own-selection", "CLIPBOARD", "--types",
                                       "UTF8_STRING", "--data-file", files["1 MB"],
                                       "--chunk", str(512 * 1024), "--timeout", "20"],
                                      stdout=subprocess.PIPE)
                if owner.popen.stdout.readline() != b"owned\n":
                    raise RuntimeError("the scripted owner did not take the clipboard")
            else:
                hold_with_xclip(session, files[name], b"#")
            return paste(session, app.pid, log, line)
        finally:
            xharness.end_process(app.popen)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("swatchwell")
    parser.add_argument("-n", type=int, default=5, help="rounds (default 5)")
    parser.add_argument("--source", help="tests/tools/xdnd_source, for the INCR case")
    args = parser.parse_args()
    exe = os.path.abspath(args.swatchwell)
    cases = [("small", b" *dragged text/plain* '#336699' '7' \n"),
             ("1 MB", b" *dragged text/plain* '#AA5500' '7' \n"),
             ("1 MB line", b" *dragged text/plain* '#AA5500' '7' \n"),
             ("4 MB", b"clipboard not read: more than 1 MiB of data\n")]
    if args.source:
        cases.append(("1 MB INCR", b" *dragged text/plain* '#AA5500' '7' \n"))
    results = {(name, warm): [] for name, _ in cases for warm in (False, True)}
    with tempfile.TemporaryDirectory(prefix="swatchwell-bench-") as tmp:
        files = {name: os.path.join(tmp, name.replace(" ", "_"))
                 for name in ("warm", "small", "1 MB", "1 MB line", "4 MB")}
        contents = {"warm": b"#123456", "small": b"#336699",
                    "1 MB": (LINE * (BIG // len(LINE) + 1))[:BIG],
                    "1 MB line": b"#AA5500" + b"x" * (BIG - 7),
                    "4 MB": (LINE * (4 * BIG // len(LINE) + 1))[:4 * BIG]}
        for name, data in contents.items():
            with open(files[name], "wb") as f:
                f.write(data)
        for i in range(args.n):
            for case in cases:
                for warm in (False, True):
                    hwm, rss = one_case(exe, args.source, files, case, warm)
                    results[(case[0], warm)].append((hwm, rss))
                    print(f"round {i + 1} {case[0]}{' after another' if warm else ''}: "
                          f"VmHWM +{hwm} KiB, VmRSS {rss:+} KiB", file=sys.stderr)
    print(f"Rounds: {args.n}, each case in a fresh process; medians in MiB.\n")
    print("| paste | first: VmHWM | first: VmRSS | first: VmHWM beyond the small one "
          "| after a 7-byte paste: VmHWM | VmRSS | VmHWM beyond the small one |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for name, _ in cases:
        cells = []
        for warm in (False, True):
            small = statistics.median(h for h, _ in results[("small", warm)])
            hwm = statistics.median(h for h, _ in results[(name, warm)])
            rss = statistics.median(r for _, r in results[(name, warm)])
            cells += [f"{hwm / 1024:.2f}", f"{rss / 1024:.2f}", f"{(hwm - small) / 1024:.2f}"]
        print(f"| {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
