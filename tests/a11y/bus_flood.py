#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A hostile client on the accessibility bus: one connection sends tens of thousands of
read calls and thousands of clicks on Save Color at once. The window keeps answering the user's clicks,
the actions beyond what may wait for the window are refused with an error (never queued
without limit, never a success that did not happen), and the program's threads and memory
are what they were once the flood is over.

    bus_flood.py PATH-TO-SWATCHWELL [--bench] [unittest options]

--bench prints how long a click takes to show, without a flood and during each flood,
instead of testing; the target is 200 ms (the screenshots the time is read from add some
tens of milliseconds of their own).
"""

import json
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_support as e2e  # noqa: E402
from a11y_harness import A11ySession  # noqa: E402
from window_tree import start_program  # noqa: E402

READS = 20000
ACTIONS = 3000
LIMITS_EXCEEDED = "org.freedesktop.DBus.Error.LimitsExceeded"
ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT = "/org/a11y/atspi/accessible/root"


def flood(address, name, read_path, action_path, reads, actions):
    """Run in a process of its own: sends the calls at once, waits for every answer and
    prints what came back as one JSON line."""
    import dbus
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    answers = {"reads": 0, "read_errors": {}, "taken": 0, "action_errors": {}}
    left = [reads + actions]

    def answered():
        left[0] -= 1

    def on_error(kind):
        def note(error):
            errors = answers[kind]
            errors[error.get_dbus_name()] = errors.get(error.get_dbus_name(), 0) + 1
            answered()
        return note

    def on_read(*_):
        answers["reads"] += 1
        answered()

    def on_action(taken):
        answers["taken"] += 1 if taken else 0
        answered()

    reader = bus.get_object(name, read_path, introspect=False)
    actor = bus.get_object(name, action_path, introspect=False)
    started = time.monotonic()
    for _ in range(reads):
        reader.GetChildren(dbus_interface=ACCESSIBLE, reply_handler=on_read,
                           error_handler=on_error("read_errors"), timeout=120)
    for _ in range(actions):
        actor.DoAction(dbus.Int32(0), dbus_interface="org.a11y.atspi.Action",
                       reply_handler=on_action, error_handler=on_error("action_errors"),
                       timeout=120)
    context = GLib.MainContext.default()
    deadline = time.monotonic() + 120
    while left[0] > 0 and time.monotonic() < deadline:
        context.iteration(True)
    answers["seconds"] = round(time.monotonic() - started, 2)
    answers["unanswered"] = left[0]
    print(json.dumps(answers), flush=True)


def bus_objects(address):
    """The program's unique name on the accessibility bus, the path of its frame, and the
    paths of its children by name."""
    import dbus
    bus = dbus.bus.BusConnection(address)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        for name in bus.list_names():
            if not name.startswith(":"):
                continue
            try:
                root = bus.get_object(name, ROOT, introspect=False)
                if root.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties",
                            timeout=2) != "swatchwell":
                    continue
                windows = root.GetChildren(dbus_interface=ACCESSIBLE, timeout=2)
                if not windows:
                    continue
                frame = str(windows[0][1])
                children = {}
                for _, path in bus.get_object(name, frame, introspect=False).GetChildren(
                        dbus_interface=ACCESSIBLE, timeout=2):
                    child = bus.get_object(name, path, introspect=False)
                    children[str(child.Get(ACCESSIBLE, "Name",
                                           dbus_interface="org.freedesktop.DBus.Properties",
                                           timeout=2))] = str(path)
                return str(name), frame, children
            except dbus.DBusException:
                continue
        time.sleep(0.1)
    raise AssertionError("the program never appeared on the accessibility bus")


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def click_shows(app, point, colour):
    """Seconds from a click on a cell to its colour in the caption band."""
    started = time.monotonic()
    app.click(point)
    app.wait_for_pixel(e2e.CAPTION, colour, timeout=30)
    return time.monotonic() - started


class Flooded:
    """The program under a flood from another process, started on entry."""

    def __init__(self, session, objects, reads, actions):
        name, frame, children = objects
        self.process = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--flood", session.a11y_address, name,
             frame, children["Save Color"], str(reads), str(actions)],
            stdout=subprocess.PIPE, text=True)

    def answers(self):
        out, _ = self.process.communicate(timeout=150)
        return json.loads(out.strip().splitlines()[-1])


class BusFlood(unittest.TestCase):
    def test_a_flood_is_bounded_and_the_window_keeps_answering(self):
        with A11ySession(window_manager="openbox") as s, e2e.evidence(s, "bus_flood"):
            app = start_program(s)
            objects = bus_objects(s.a11y_address)
            pid = app.proc.pid
            click_shows(app, e2e.WHITE_CELL, "#FFFFFF")
            # One save by hand first: what a save starts once is there before the floods.
            app.click(e2e.SAVE_BUTTON)
            app.wait_for_output("FileToSave:")
            time.sleep(0.5)
            threads_before, rss_before = threads(pid), rss_kib(pid)

            rss_after = []
            for colour in ((e2e.RED_CELL, "#FF0000"), (e2e.WHITE_CELL, "#FFFFFF")):
                flooded = Flooded(s, objects, READS, ACTIONS)
                time.sleep(0.5)
                click_shows(app, *colour)
                answers = flooded.answers()
                self.assertEqual(answers["unanswered"], 0, answers)
                self.assertEqual((answers["reads"], answers["read_errors"]), (READS, {}),
                                 answers)
                # Each save was carried out or refused as too many waiting: thousands
                # asked at once cannot all wait (the bound itself is the display core's
                # test).
                refused = answers["action_errors"].get(LIMITS_EXCEEDED, 0)
                self.assertEqual(answers["taken"] + refused, ACTIONS, answers)
                self.assertGreater(refused, 0, answers)
                e2e.wait_until(lambda: threads(pid) == threads_before, timeout=10,
                               what=f"{threads_before} threads as before the flood")
                rss_after.append(rss_kib(pid))
            print(f"threads {threads_before}, RSS {rss_before} KiB before, {rss_after} after "
                  "each flood", file=sys.stderr)
            # The first flood may leave the allocator's pages in use; a second one the
            # same size takes no more (not so under a sanitizer, which holds freed memory
            # back: this runs in the plain build).
            self.assertLess(rss_after[1] - rss_after[0], 4 * 1024,
                            f"RSS {rss_before} -> {rss_after} KiB")
            click_shows(app, e2e.RED_CELL, "#FF0000")
            self.assertEqual(app.close(), 0)


def bench():
    with A11ySession(window_manager="openbox") as s:
        app = start_program(s)
        objects = bus_objects(s.a11y_address)
        colours = [(e2e.RED_CELL, "#FF0000"), (e2e.WHITE_CELL, "#FFFFFF")]

        def clicks(n=4):
            return [click_shows(app, *colours[i % 2]) for i in range(n)]

        print("click to caption, no flood: " + " ".join(f"{t * 1000:.0f}" for t in clicks())
              + " ms")
        for label, reads, actions in (("20000 GetChildren", READS, 0),
                                      ("3000 DoAction on Save Color", 0, ACTIONS)):
            flooded = Flooded(s, objects, reads, actions)
            time.sleep(0.3)
            times = clicks()
            answers = flooded.answers()
            print(f"click to caption, {label}: " + " ".join(f"{t * 1000:.0f}" for t in times)
                  + f" ms (flood answered in {answers['seconds']} s, "
                  f"{answers['taken']} actions taken, errors {answers['action_errors']})")
        app.close()


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--flood":
        address, name, read_path, action_path, reads, actions = sys.argv[2:8]
        flood(address, name, read_path, action_path, int(reads), int(actions))
    elif "--bench" in sys.argv:
        sys.argv.remove("--bench")
        e2e.EXE = e2e.executable()
        bench()
    else:
        e2e.main()
