#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Whole-process start-up, memory and idle CPU of X programs, side by side.

    bench/process/startup.py [-n RUNS] [--idle S] [--scale N] [--swatchwell PATH] [PROGRAM ...]

PROGRAM is one of the known names (swatchwell, floor, frame, xlogo, xcolorsel) or NAME=COMMAND, with
--window NAME=TITLE and --probe NAME=X,Y,RRGGBB to say how to recognise its first frame. A
NAME starting "swatchwell-" (another build of it, say swatchwell-unhardened=PATH) is
recognised and prepared as swatchwell is.
Runs are interleaved (A B C A B C ...), each under a fresh Xvfb with a throwaway HOME and
XDG directories. Per run it measures, from outside the program:

  frame   ms from spawn to the first complete frame: the window titled TITLE is mapped
          and the probe pixel has its expected colour (without a probe: the last change
          of the window's content before it stayed unchanged for --settle ms);
  map     ms from spawn until that window was mapped;
  VmHWM   peak resident memory, and PSS, read 1 s after the first frame;
  cpu     CPU of all its threads when the first frame was seen (schedstat, nanoseconds), and
          the CPU used over --idle s after it;
  wakes   context switches of all the program's threads over those idle seconds;
  libs    shared libraries mapped, and any audio, Wayland, GL or D-Bus library among them.

"floor" is bare_window.c, built at each run: a bare xcb + cairo window of Swatchwell's size
drawing the same texts, the least a window of this kind costs.

"frame" is frame_blit.c, built at each run (statically linked when the static xcb libraries
are installed; the report says which): it puts Swatchwell's own first frame, captured with
xwd from a Swatchwell started at the same scale before the rounds, on a window with one
PutImage and draws nothing, the physical limit of a start that shows those pixels. It is
recognised by Swatchwell's probe (scaled), or as Swatchwell is without one.

--scale N sets Xft.dpi to 96 N on each server before the program starts: Swatchwell draws N
times larger, and so does the floor (given N); probes of those two are scaled with it.

--a11y NAME runs that program with a screen reader's bus: its session has a session bus
and the accessibility bus started by at-spi-bus-launcher, named in AT_SPI_BUS_ADDRESS
(say swatchwell-a11y=PATH beside swatchwell, the same program with accessibility on).

Prints Markdown tables (per run, min/median/max, and the ratio of --ours to each other
program's medians) for docs/performance.md, and a line with the first frame's ratio to the
floor and to the frame blit.
"""

import argparse
import contextlib
import os
import shlex
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "a11y"))
import xharness  # noqa: E402

# Probes are pixels each program paints itself, not its window background: the server
# fills the background on map, before the program has drawn anything.
KNOWN = {
    # A start like every start but the first: the settings file is there (the first start
    # writes it, which costs one fsync, tens of ms on a busy disk).
    "swatchwell": {"window": "Swatchwell", "probe": None,
                   "files": {"Tincel_settings": bytes.fromhex("0000F041 00004842 D8D8D800")}},
    "floor": {"window": "Swatchwell floor", "probe": "10,13,D8D8D8"},
    "frame": {"window": "Swatchwell frame", "probe": None},
    "xlogo": {"command": ["xlogo"], "window": "xlogo", "probe": "0,0,000000"},
    "xcolorsel": {"command": ["xcolorsel"], "window": "xcolorsel: /etc/X11/rgb.txt",
                  # the swatch of "gainsboro", fifth row of the colour list
                  "probe": "30,150,DCDCDC"},
}
METRICS = [("frame", "first frame ms"), ("map", "mapped ms"), ("hwm", "VmHWM MiB"),
           ("pss", "PSS MiB"), ("cpu_start", "CPU to frame ms"), ("cpu_idle", "idle CPU ms"),
           ("wakes", "idle wake-ups"), ("libs", "shared libraries")]
# Libraries a small X window has no use for.
UNWANTED = ("libasound", "libpulse", "libwayland", "libGL", "libEGL", "libGLX", "libdbus",
            "libsystemd")


def build_helper(out_dir):
    exe = os.path.join(out_dir, "first_frame")
    subprocess.run(["cc", "-O2", "-o", exe, os.path.join(HERE, "first_frame.c"), "-lX11"],
                   check=True)
    return exe


def build_floor(out_dir):
    exe = os.path.join(out_dir, "bare_window")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "xcb", "cairo-ft", "freetype2"],
                           check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", exe, os.path.join(HERE, "bare_window.c"), *flags],
                   check=True)
    return exe


def build_blit(out_dir):
    """frame_blit, static where Debian's static xcb libraries allow; (path, "static"|"dynamic")."""
    exe = os.path.join(out_dir, "frame_blit")
    source = os.path.join(HERE, "frame_blit.c")
    static = subprocess.run(["cc", "-O2", "-static", "-o", exe, source, "-lxcb", "-lXau",
                             "-lXdmcp"], capture_output=True)
    if static.returncode == 0:
        return exe, "static"
    flags = subprocess.run(["pkg-config", "--libs", "xcb"], check=True, capture_output=True,
                           text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", exe, source, *flags], check=True)
    return exe, "dynamic"


def zpixmap_from_xwd(data):
    """(width, height, pixels) of a 32-bit ZPixmap xwd dump, rows unpadded, LSB first."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = (fields[7], fields[11], fields[12],
                                                           fields[19])
    if pixmap_format != 2 or bits_per_pixel != 32:
        raise RuntimeError(f"xwd: format {pixmap_format}, {bits_per_pixel} bits, not ZPixmap 32")
    start = header_size + 12 * ncolors
    rows = [data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
            for y in range(height)]
    pixels = b"".join(rows)
    if byte_order != 0:  # MSBFirst: turn each pixel round
        pixels = b"".join(pixels[i:i + 4][::-1] for i in range(0, len(pixels), 4))
    if len(pixels) != 4 * width * height:
        raise RuntimeError("xwd: short image")
    return width, height, pixels


@contextlib.contextmanager
def first_frame_seen(session, helper, prog, settle, timeout, scale):
    """Starts prog in session as a run would and yields the watcher's line of its first frame
    as a dict (pid, window, map_ms, frame_ms, cpu_ms); the program ends when this does."""
    if scale != 1:
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {96 * scale}\n", text=True,
                       env=session.env, check=True)
    for name, content in prog.get("files", {}).items():
        with open(os.path.join(session.env["XDG_CONFIG_HOME"], name), "wb") as f:
            f.write(content)
    argv = [helper, "--name", prog["window"], "--settle", str(settle), "--timeout", str(timeout)]
    if prog["probe"]:
        argv += ["--probe", prog["probe"]]
    # The watcher keeps the program alive until its stdin closes.
    watcher = session.start(argv + ["--"] + prog["command"], stdout=subprocess.PIPE,
                            stdin=subprocess.PIPE)
    try:
        line = watcher.popen.stdout.readline().decode().strip()
        if not line.startswith("pid="):
            raise RuntimeError(f"{prog['name']}: no first frame within {timeout} s")
        yield dict(field.split("=", 1) for field in line.split())
    finally:
        # Closing stdin makes the watcher end the program by PID and exit itself.
        watcher.popen.stdin.close()
        try:
            watcher.popen.wait(5.0)
        except subprocess.TimeoutExpired:
            xharness.end_process(watcher.popen)


def capture_frame(helper, prog, settle, timeout, scale, path):
    """Takes prog's (Swatchwell's) window with xwd once its first frame is seen, and writes
    it to path for frame_blit."""
    with xharness.Session(dbus=False) as session:
        with first_frame_seen(session, helper, prog, settle, timeout, scale) as got:
            dump = subprocess.run(["xwd", "-silent", "-id", got["window"]], env=session.env,
                                  check=True, capture_output=True).stdout
    width, height, pixels = zpixmap_from_xwd(dump)
    with open(path, "wb") as f:
        f.write(f"SWFRAME {width} {height}\n".encode() + pixels)


def context_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def mapped_libraries(pid):
    libs = set()
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            path = line.split()[-1]
            if ".so" in os.path.basename(path):
                libs.add(os.path.basename(path))
    return libs


def cpu_ms(pid):
    """CPU of all the threads, from their schedstat (nanoseconds on CPU), not clock ticks."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e6


def memory_mib(pid):
    def kb(path, key):
        with open(path) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1]) / 1024
        raise RuntimeError(f"no {key} in {path}")

    return kb(f"/proc/{pid}/status", "VmHWM"), kb(f"/proc/{pid}/smaps_rollup", "Pss")


def one_run(helper, prog, idle, settle, timeout, scale):
    """Measures one start of `prog` under its own X server; returns a dict of metrics."""
    if prog.get("a11y"):
        from a11y_harness import A11ySession
        session_context = A11ySession()
    else:
        session_context = xharness.Session(dbus=False)
    with session_context as session:
        with first_frame_seen(session, helper, prog, settle, timeout, scale) as got:
            pid, frame = int(got["pid"]), float(got["frame_ms"])
            seen = time.monotonic()
            cpu_frame = float(got["cpu_ms"])
            cpu0 = cpu_ms(pid)
            time.sleep(1.0)
            hwm, pss = memory_mib(pid)
            libs = mapped_libraries(pid)
            switches0 = context_switches(pid)
            time.sleep(max(0.0, idle - (time.monotonic() - seen)))
            cpu1 = cpu_ms(pid)
            wakes = context_switches(pid) - switches0
        unwanted = sorted(lib for lib in libs if lib.startswith(UNWANTED))
        return {"frame": frame, "map": float(got["map_ms"]), "hwm": hwm, "pss": pss,
                "cpu_start": cpu_frame, "cpu_idle": cpu1 - cpu0, "wakes": wakes,
                "libs": len(libs), "unwanted": unwanted}


def parse_programs(args):
    windows = dict(w.split("=", 1) for w in args.window)
    probes = dict(p.split("=", 1) for p in args.probe)
    programs = []
    for entry in args.programs:
        name, _, command = entry.partition("=")
        family = "swatchwell" if name.startswith("swatchwell-") else name
        prog = dict(KNOWN.get(family, {"window": name, "probe": None}), name=name)
        if command:
            prog["command"] = shlex.split(command)
        elif name == "swatchwell":
            if not args.swatchwell or not os.access(args.swatchwell, os.X_OK):
                print(f"<!-- swatchwell skipped: no executable at {args.swatchwell!r} -->")
                continue
            prog["command"] = [os.path.abspath(args.swatchwell)]
        elif name == "floor":
            prog["command"] = None  # built at the start of the run
        elif "command" not in prog:
            prog["command"] = [name]
        prog["a11y"] = name in args.a11y
        prog["window"] = windows.get(name, windows.get(family, prog["window"]))
        prog["probe"] = probes.get(name, probes.get(family, prog["probe"]))
        if name == "frame":
            # Swatchwell's own pixels: recognised as Swatchwell is.
            prog["probe"] = probes.get("frame", probes.get("swatchwell"))
            prog["command"] = None  # built, and its frame captured, at the start of the run
        if args.scale != 1 and family in ("swatchwell", "floor", "frame") and prog["probe"]:
            x, y, rgb = prog["probe"].split(",")
            prog["probe"] = f"{int(x) * args.scale},{int(y) * args.scale},{rgb}"
        programs.append(prog)
    return programs


def fmt(value):
    if isinstance(value, int):
        return str(value)
    return f"{value:.1f}" if value >= 10 else f"{value:.2f}"


def report(programs, results, args, blit_linking=None):
    names = [p["name"] for p in programs]
    cols = [label for _, label in METRICS]
    print(f"Runs: {args.n} per program, interleaved; idle {args.idle:g} s; scale {args.scale}; "
          "Xvfb 1280x800x24, no window manager; CPU from schedstat."
          + (f" frame_blit linked {blit_linking}." if blit_linking else "") + "\n")
    print("| program | run | " + " | ".join(cols) + " |")
    print("|---|---:|" + "---:|" * len(cols))
    for name in names:
        for i, r in enumerate(results[name], 1):
            print(f"| {name} | {i} | " + " | ".join(fmt(r[k]) for k, _ in METRICS) + " |")
    print("\n| program | " + " | ".join(f"{c} (min / median / max)" for c in cols) + " |")
    print("|---|" + "---:|" * len(cols))
    medians = {}
    for name in names:
        cells = []
        for key, _ in METRICS:
            values = [r[key] for r in results[name]]
            medians[(name, key)] = statistics.median(values)
            cells.append(" / ".join(fmt(v) for v in (min(values), medians[(name, key)],
                                                     max(values))))
        print(f"| {name} | " + " | ".join(cells) + " |")
    print()
    for name in names:
        unwanted = sorted({lib for r in results[name] for lib in r["unwanted"]})
        print(f"- {name}: audio, Wayland, GL or D-Bus libraries mapped: "
              + (", ".join(unwanted) if unwanted else "none"))
    if args.ours not in names:
        print(f"\n<!-- no ratios: {args.ours} was not measured -->")
        return
    others = [n for n in names if n != args.ours]
    if others:
        print(f"\nRatio of {args.ours}'s median to the other program's median "
              "(below 1: {0} is smaller or faster).\n".format(args.ours))
        print("| versus | " + " | ".join(cols) + " |")
        print("|---|" + "---:|" * len(cols))
        for other in others:
            cells = []
            for key, _ in METRICS:
                theirs = medians[(other, key)]
                cells.append(f"{medians[(args.ours, key)] / theirs:.2f}" if theirs else "n/a")
            print(f"| {other} | " + " | ".join(cells) + " |")
        print(f"\nMedian of the per-round ratios (each round's {args.ours} against the run of "
              "the other program next to it).\n")
        keys = [("frame", "first frame"), ("map", "mapped"), ("hwm", "VmHWM"),
                ("cpu_start", "CPU to frame")]
        print("| versus | " + " | ".join(label for _, label in keys) + " |")
        print("|---|" + "---:|" * len(keys))
        for other in others:
            cells = []
            for key, _ in keys:
                pairs = [a[key] / b[key] for a, b in zip(results[args.ours], results[other])
                         if b[key]]
                cells.append(f"{statistics.median(pairs):.2f}" if pairs else "n/a")
            print(f"| {other} | " + " | ".join(cells) + " |")
    limits = [(n, label) for n, label in (("floor", "the floor (bare_window)"),
                                          ("frame", "the frame blit (the physical limit)"))
              if n in others]
    if limits:
        pieces = []
        for other, label in limits:
            pairs = [a["frame"] / b["frame"] for a, b in zip(results[args.ours], results[other])]
            pieces.append(f"{statistics.median(pairs):.2f} × {label}, "
                         f"{medians[(other, 'frame')]:.2f} ms")
        print(f"\nFirst frame, scale {args.scale}: {args.ours} "
              f"{medians[(args.ours, 'frame')]:.2f} ms, " + "; ".join(pieces)
              + " (median of the per-round ratios).")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("programs", nargs="*",
                        default=["swatchwell", "floor", "frame", "xlogo", "xcolorsel"])
    # With the machine shared, fewer interleaved rounds left the medians a tenth or two apart
    # from run to run.
    parser.add_argument("-n", type=int, default=15, help="runs per program (default 15)")
    parser.add_argument("--idle", type=float, default=10.0,
                        help="seconds of idle after the first frame (default 10)")
    parser.add_argument("--swatchwell", help="path of the swatchwell executable")
    parser.add_argument("--ours", default="swatchwell", help="program the ratios are for")
    parser.add_argument("--window", action="append", default=[], metavar="NAME=TITLE")
    parser.add_argument("--probe", action="append", default=[], metavar="NAME=X,Y,RRGGBB")
    parser.add_argument("--settle", type=float, default=200,
                        help="ms of unchanged content that make a frame complete without a probe")
    parser.add_argument("--timeout", type=float, default=20, help="seconds to wait for a frame")
    parser.add_argument("--a11y", action="append", default=[], metavar="NAME",
                        help="run NAME with an accessibility bus in its session")
    parser.add_argument("--scale", type=int, default=1,
                        help="Xft.dpi 96 times this on each server (default 1)")
    args = parser.parse_args()
    if args.n < 1 or args.idle < 1:
        parser.error("-n must be at least 1 and --idle at least 1 s (memory is read at 1 s)")
    programs = parse_programs(args)
    if not programs:
        parser.error("nothing to measure")
    ours = next((p for p in programs if p["name"] == "swatchwell"), None)
    if ours is None and any(p["name"] == "frame" for p in programs):
        print("<!-- frame skipped: no swatchwell to capture a frame from -->")
        programs = [p for p in programs if p["name"] != "frame"]
    results = {p["name"]: [] for p in programs}
    blit_linking = None
    with tempfile.TemporaryDirectory(prefix="swatchwell-bench-") as tmp:
        helper = build_helper(tmp)
        for prog in programs:
            if prog["command"] is not None:
                continue
            if prog["name"] == "frame":
                blit, blit_linking = build_blit(tmp)
                frame = os.path.join(tmp, "frame")
                capture_frame(helper, ours, args.settle, args.timeout, args.scale, frame)
                prog["command"] = [blit, frame]
            else:
                prog["command"] = [build_floor(tmp), str(args.scale)]
        for i in range(args.n):
            for prog in programs:
                r = one_run(helper, prog, args.idle, args.settle, args.timeout, args.scale)
                results[prog["name"]].append(r)
                print(f"run {i + 1} {prog['name']}: frame {r['frame']:.1f} ms, "
                      f"VmHWM {r['hwm']:.1f} MiB", file=sys.stderr)
    report(programs, results, args, blit_linking)


if __name__ == "__main__":
    main()
