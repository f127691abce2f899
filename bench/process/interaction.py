#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a running Swatchwell costs as it is used, from outside it, under a private Xvfb.

    bench/process/interaction.py [-n ROUNDS] --source XDND_SOURCE [NAME=]SWATCHWELL ...

Each round starts every given build once (interleaved: A B A B ...), each under a fresh
Xvfb with a throwaway home, waits for its window, and measures:

  hover    context switches of all its threads over 100 pointer moves across the window
           with no button held (nothing there follows a hovering pointer: ideally 0);
  drop     for a 7-byte text drop and for a text drop of 1,000,000 bytes (one property),
           ms from the data being in the server (the source's round trip after writing it
           and its notice) until the panel shows the dropped colour, and from the source
           being asked for the data, the CPU of all threads over it (schedstat, ns resolution), and VmHWM
           after the drop less VmHWM before it;
  handover ms from spawn to exit of a second start that hands a file to the running
           instance, with its CPU (wait4's rusage), beside /bin/true measured the same way.

Prints Markdown tables of medians, per build, and the ratios measured in the same run
(1 MB drop against the 7-byte one, hand-over against /bin/true).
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
import x11_wire  # noqa: E402
import xharness  # noqa: E402

PANEL = (184, 110)  # bare panel between the check boxes and the button
SETTINGS = bytes.fromhex("0000F041 00004842 D8D8D800")
BIG = 1_000_000


def task_sum(pid, field):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            if field == "cpu":
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
                continue
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def vmhwm_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


def timed_run(argv, env):
    """Wall ms from spawn to exit, and the child's CPU ms."""
    start = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, env)
    _, _, usage = os.wait4(pid, 0)
    wall = (time.monotonic() - start) * 1000
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def drop(session, wire, wid, pid, source, data_file, colour):
    before_cpu, before_hwm = task_sum(pid, "cpu"), vmhwm_kib(pid)
    proc = subprocess.Popen([source, "--window", str(wid), "--types", "UTF8_STRING",
                             "--data-file", data_file, "--chunk", str(16 * 1024 * 1024),
                             "--report-sent"],
                            env=session.env, stdout=subprocess.PIPE, text=True)
    try:
        asked = None
        for line in proc.stdout:
            if line.startswith("request "):
                asked = time.monotonic()
            elif line == "sent\n":
                break
        else:
            raise RuntimeError("the drop was never asked for")
        sent = time.monotonic()
        deadline = sent + 5
        while wire.pixel(wid, *PANEL) != colour:
            if time.monotonic() > deadline:
                raise RuntimeError(f"the panel never turned {colour}")
        shown = time.monotonic()
        proc.stdout.read()
    finally:
        proc.wait(10)
        proc.stdout.close()
    time.sleep(0.05)
    return {"ms": (shown - sent) * 1000, "asked_ms": (shown - asked) * 1000, "cpu": (task_sum(pid, "cpu") - before_cpu) / 1e6,
            "hwm": (vmhwm_kib(pid) - before_hwm) / 1024}


def one_round(exe, source, files):
    with xharness.Session(dbus=False) as session:
        with open(os.path.join(session.env["XDG_CONFIG_HOME"], "Tincel_settings"), "wb") as f:
            f.write(SETTINGS)
        app = session.start([exe], stdout=subprocess.DEVNULL)
        try:
            wid = session.find_window("Swatchwell")
            x0, y0 = session.to_screen(wid, 20, 20)
            session.move_pointer_to(x0, y0)
            time.sleep(0.3)
            result = {}
            with x11_wire.Connection(x11_wire.display_number(session.env["DISPLAY"])) as wire:
                before = task_sum(app.pid, "switches")
                moves = []
                for i in range(100):
                    moves += ["mousemove", str(x0 + i % 50 * 4), str(y0 + i % 7 * 10),
                              "sleep", "0.002"]
                session.run(["xdotool", *moves])
                time.sleep(0.2)
                result["hover"] = task_sum(app.pid, "switches") - before
                small = drop(session, wire, wid, app.pid, source, files["small"], "#336699")
                big = drop(session, wire, wid, app.pid, source, files["big"], "#AA5500")
            result.update({"small_ms": small["ms"], "big_ms": big["ms"],
                           "big_asked_ms": big["asked_ms"],
                           "small_cpu": small["cpu"], "big_cpu": big["cpu"],
                           "big_hwm": big["hwm"]})
            hand = [timed_run([exe, files["colour"]], session.env) for _ in range(5)]
            true = [timed_run(["/bin/true"], session.env) for _ in range(5)]
            result["hand_ms"] = statistics.median(h[0] for h in hand)
            result["hand_cpu"] = statistics.median(h[1] for h in hand)
            result["true_ms"] = statistics.median(t[0] for t in true)
            result["true_cpu"] = statistics.median(t[1] for t in true)
            return result
        finally:
            xharness.end_process(app.popen)


COLUMNS = [("hover", "switches / 100 hover moves"), ("small_ms", "7 B drop ms"),
           ("big_ms", "1 MB drop ms"), ("ratio_drop", "1 MB / 7 B"),
           ("big_asked_ms", "1 MB drop ms from the request"),
           ("small_cpu", "7 B drop CPU ms"), ("big_cpu", "1 MB drop CPU ms"),
           ("big_hwm", "VmHWM growth MiB"), ("hand_ms", "hand-over ms"),
           ("true_ms", "/bin/true ms"), ("ratio_hand", "hand-over / true"),
           ("hand_cpu", "hand-over CPU ms")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+", metavar="[NAME=]SWATCHWELL")
    parser.add_argument("-n", type=int, default=10, help="rounds (default 10)")
    parser.add_argument("--source", required=True, help="tests/tools/xdnd_source")
    args = parser.parse_args()
    builds = []
    for entry in args.builds:
        name, _, path = entry.rpartition("=")
        builds.append((name or "swatchwell", os.path.abspath(path)))
    results = {name: [] for name, _ in builds}
    with tempfile.TemporaryDirectory(prefix="swatchwell-bench-") as tmp:
        files = {"small": os.path.join(tmp, "small"), "big": os.path.join(tmp, "big"),
                 "colour": os.path.join(tmp, "Teal.rgb")}
        with open(files["small"], "wb") as f:
            f.write(b"#336699")
        with open(files["big"], "wb") as f:
            line = b"#AA5500 and a long text after it, as a pasted document would have\n"
            f.write((line * (BIG // len(line) + 1))[:BIG])
        with open(files["colour"], "wb") as f:
            f.write(b"#008080")
        for i in range(args.n):
            for name, exe in builds:
                r = one_round(exe, args.source, files)
                r["ratio_drop"] = r["big_ms"] / r["small_ms"]
                r["ratio_hand"] = r["hand_ms"] / r["true_ms"]
                results[name].append(r)
                print(f"round {i + 1} {name}: " + ", ".join(f"{k} {v:.2f}" for k, v in r.items()),
                      file=sys.stderr)
    print(f"Rounds: {args.n}, interleaved; medians (ratios are medians of per-round ratios).\n")
    print("| build | " + " | ".join(label for _, label in COLUMNS) + " |")
    print("|---|" + "---:|" * len(COLUMNS))
    for name, _ in builds:
        cells = [f"{statistics.median(r[k] for r in results[name]):.2f}" for k, _ in COLUMNS]
        print(f"| {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
