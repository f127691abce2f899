#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a cell click costs with a screen reader's bus, and with none.

    bench/process/a11y_click.py [-n ROUNDS] [--min-time SECONDS] SWATCHWELL_BENCH

Runs the in-process click benchmark (BM_ClickToFrame) in three settings, interleaved:

  no bus     AT_SPI_BUS_ADDRESS unset: the module is never loaded;
  bus        a private accessibility bus (dbus-daemon with at-spi2-registryd) named by
             AT_SPI_BUS_ADDRESS, and no client on it, as a desktop that always runs the
             bus has it;
  client     the same bus with a pyatspi client that has read the application's windows
             and listens for object, window and focus events, as a screen reader does.

Prints the median CPU of all the process's threads per click (process_cpu_us) for each
and its ratio to the no-bus figure.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

DAEMON_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>accessibility</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

REGISTRY = "/usr/libexec/at-spi2-registryd"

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


class Bus:
    def __init__(self, directory):
        self.socket = os.path.join(directory, "bus")
        config = os.path.join(directory, "bus.conf")
        with open(config, "w") as f:
            f.write(DAEMON_CONFIG.format(socket=self.socket))
        self.address = "unix:path=" + self.socket
        self.env = dict(os.environ, AT_SPI_BUS_ADDRESS=self.address,
                        DBUS_SESSION_BUS_ADDRESS=self.address)
        self.daemon = subprocess.Popen(["dbus-daemon", "--nofork", "--config-file", config],
                                       stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 5
        while not os.path.exists(self.socket):
            if time.monotonic() > deadline:
                raise RuntimeError("the bus did not start")
            time.sleep(0.01)
        self.registry = subprocess.Popen([REGISTRY],
                                         env=dict(self.env, DBUS_STARTER_ADDRESS=self.address),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.3)

    def close(self):
        for process in (self.registry, self.daemon):
            process.terminate()
            process.wait(5)


def run_bench(bench, env, min_time):
    out = subprocess.run([bench, "--benchmark_filter=BM_ClickToFrame/",
                          f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
                         env=env, capture_output=True, text=True, check=True).stdout
    result = json.loads(out[out.index("{"):])["benchmarks"][0]
    if result.get("error_occurred"):
        raise RuntimeError(result.get("error_message"))
    return result["process_cpu_us"]


def with_client(bench, bus, min_time):
    client = subprocess.Popen(["/usr/bin/python3", "-c", CLIENT], env=bus.env,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        # The client reads the window while the benchmark runs; the figure counts only
        # once it has.
        cpu = run_bench(bench, bus.env, min_time)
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
    if not os.access(REGISTRY, os.X_OK) or shutil.which("dbus-daemon") is None:
        sys.exit(f"needs dbus-daemon and {REGISTRY} (at-spi2-core)")
    bench = os.path.abspath(args.bench)
    plain = {k: v for k, v in os.environ.items() if k != "AT_SPI_BUS_ADDRESS"}
    results = {"no bus": [], "bus": [], "client": []}
    for i in range(args.n):
        results["no bus"].append(run_bench(bench, plain, args.min_time))
        with tempfile.TemporaryDirectory(prefix="swatchwell-a11y-bench-") as tmp:
            bus = Bus(tmp)
            try:
                results["bus"].append(run_bench(bench, bus.env, args.min_time))
                results["client"].append(with_client(bench, bus, args.min_time))
            finally:
                bus.close()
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
