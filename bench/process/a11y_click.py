#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a cell click costs with a screen reader's bus, and with none.

    bench/process/a11y_click.py [-n ROUNDS] [--min-time SECONDS] SWATCHWELL_BENCH

Runs the in-process click benchmark (BM_ClickToFrame) in three settings, interleaved:

  no bus     AT_SPI_BUS_ADDRESS unset: the module is never loaded;
  bus        the session's accessibility bus (the end-to-end tests' A11ySession) named
             by AT_SPI_BUS_ADDRESS, and no client on it, as a desktop that always runs
             the bus has it;
  client     the same bus with a pyatspi client that has read the application's windows
             and listens for object, window and focus events, as a screen reader does.

Prints the median CPU of all the process's threads per click (process_cpu_us) for each
and its ratio to the no-bus figure.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "a11y"))
from a11y_harness import A11ySession  # noqa: E402

# The client: reads every window once the application is there, then listens until
# its stdin closes.
CLIENT = r"""
import sys, threading, pyatspi
from gi.repository import GLib
heard = [0]
def on_event(event):
    heard[0] += 1
for kind in ("object:", "window:", "focus:"):
    pyatspi.Registry.registerEventListener(on_event, kind)
def read_all():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            for i in range(window.childCount):
                window.getChildAtIndex(i).name
            print("read", window.name, window.childCount, flush=True)
            return False
    return True
def wait_for_app():
    if read_all():
        GLib.timeout_add(100, wait_for_app)
    return False
GLib.idle_add(wait_for_app)
loop = GLib.MainLoop()
threading.Thread(target=lambda: (sys.stdin.read(), GLib.idle_add(loop.quit)), daemon=True).start()
loop.run()
print("heard", heard[0], flush=True)
"""


def run_bench(bench, env, min_time):
    out = subprocess.run([bench, "--benchmark_filter=BM_ClickToFrame/",
                          f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
                         env=env, capture_output=True, text=True, check=True).stdout
    result = json.loads(out[out.index("{"):])["benchmarks"][0]
    if result.get("error_occurred"):
        raise RuntimeError(result.get("error_message"))
    return result["process_cpu_us"]


def with_client(bench, env, min_time):
    client = subprocess.Popen(["/usr/bin/python3", "-c", CLIENT], env=env,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        # The client reads the window while the benchmark runs; the figure counts only
        # once it has.
        cpu = run_bench(bench, env, min_time)
    finally:
        client.stdin.close()
        lines = client.stdout.read()
        client.wait(10)
    if "read" not in lines:
        raise RuntimeError("the client never read the window: " + lines)
    return cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bench", help="the swatchwell_bench program")
    parser.add_argument("-n", type=int, default=5, help="rounds (default 5)")
    parser.add_argument("--min-time", type=float, default=2.0,
                        help="seconds of clicks in each run (default 2)")
    args = parser.parse_args()
    bench = os.path.abspath(args.bench)
    plain = {k: v for k, v in os.environ.items() if k != "AT_SPI_BUS_ADDRESS"}
    results = {"no bus": [], "bus": [], "client": []}
    for i in range(args.n):
        results["no bus"].append(run_bench(bench, plain, args.min_time))
        # The session's own accessibility bus, as the end-to-end tests have it.
        with A11ySession() as session:
            results["bus"].append(run_bench(bench, session.env, args.min_time))
            results["client"].append(with_client(bench, session.env, args.min_time))
        print(f"round {i + 1}: " + ", ".join(f"{k} {v[-1]:.1f}" for k, v in results.items()),
              file=sys.stderr)
    base = statistics.median(results["no bus"])
    print(f"Rounds: {args.n}; medians of CPU per click over all threads.\n")
    print("| setting | CPU µs per click | against no bus |")
    print("|---|---:|---:|")
    for name, values in results.items():
        median = statistics.median(values)
        print(f"| {name} | {median:.1f} | {median / base:.2f}× |")


if __name__ == "__main__":
    main()
