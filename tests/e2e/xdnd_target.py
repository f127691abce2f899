#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The X11 drop target and selections against real X clients under a private Xvfb.

A probe window (tests/tools/xdnd_probe) prints what its drop target and selection
requester deliver; a scripted drag source (tests/tools/xdnd_source) drops toward it,
including in the ways a broken source misbehaves; xclip reads and sets the clipboard.

Usage: xdnd_target.py PATH-TO-XDND_PROBE PATH-TO-XDND_SOURCE [unittest options]
"""

import os
import queue
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import xharness as xh  # noqa: E402
from needs import run_unittests  # noqa: E402

PROBE = SOURCE = None
ORIGIN = (40, 60)  # where the probe maps its window (no window manager)
MIB = 1024 * 1024


class Probe:
    """The probe program and the lines it prints."""

    def __init__(self, session, at=None):
        argv = [PROBE] + ([f"{at[0]},{at[1]}"] if at else [])
        # The drop target's own lines start with the program's name.
        self.prefix = os.path.basename(PROBE) + ": "
        self.proc = session.start(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        first = self.line()
        if not first.startswith("window "):
            raise xh.HarnessError(f"probe started with {first!r}")
        self.wid = int(first.split()[1])

    def _read(self):
        for raw in self.proc.popen.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\n"))

    def line(self, timeout=5.0):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            raise xh.HarnessError(f"probe printed nothing within {timeout} s") from None

    def block(self, timeout=5.0):
        """Lines up to and including "end" (or a single refusal line)."""
        out = [self.line(timeout)]
        while out[-1] != "end" and not out[-1].startswith(self.prefix + "drop "):
            out.append(self.line(timeout))
        if out[0].startswith("drop at"):
            while out[-1] != "end":
                out.append(self.line(timeout))
        return out

    def command(self, text):
        self.proc.popen.stdin.write(text.encode() + b"\n")
        self.proc.popen.stdin.flush()

    def sync(self, timeout=5.0):
        """Takes whatever the probe printed that no one read (what a case that failed
        half-way left) and returns it: the answer to a ping comes after every line of
        what the probe did before it."""
        self.command("ping")
        stale = []
        while (line := self.line(timeout)) != "pong":
            stale.append(line)
        return stale

    def assert_responsive(self, test, within=0.5):
        """Nothing else pending, and a ping is answered at once."""
        start = time.monotonic()
        self.command("ping")
        test.assertEqual(self.line(timeout=within), "pong")
        test.assertLess(time.monotonic() - start, within)


class ProbeCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = xh.Session(dbus=False)
        try:
            cls.probe = Probe(cls.session)
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.probe.sync()

    def source(self, *args, background=False):
        """Runs the drag source toward the probe; (exit status, its lines). Each drag
        starts with nothing of an earlier one left to read."""
        self.probe.sync()
        argv = [SOURCE, "--window", str(self.probe.wid), *args]
        if background:
            return subprocess.Popen(argv, env=self.session.env, stdout=subprocess.PIPE)
        done = subprocess.run(argv, env=self.session.env, capture_output=True, timeout=20)
        return done.returncode, done.stdout.decode("utf-8", "replace").splitlines()

    def drop(self, *args):
        """A drag that must be taken: the source's lines and the probe's block."""
        rc, lines = self.source(*args)
        self.assertEqual(rc, 0, lines)
        # Version 5 names the action taken; older versions carry none.
        self.assertIn(lines[-1], ["finished accepted=1 action=XdndActionCopy",
                                  "finished accepted=1 action=None"], lines)
        if "--version" not in args:
            self.assertEqual(lines[-1], "finished accepted=1 action=XdndActionCopy")
        return lines, self.probe.block()


class Drops(ProbeCase):
    def test_each_type_we_take_arrives(self):
        cases = [
            (["--types", "UTF8_STRING", "--data", "#FFAA33"], ["text 7 #FFAA33"]),
            (["--types", "text/plain;charset=utf-8", "--data", "#00FF00\r\n"],
             ["text 7 #00FF00"]),
            (["--types", "text/plain", "--data", "#0000FF\r\nsecond line\r\n"],
             ["text 19 #0000FF"]),
            (["--types", "STRING", "--data", b"caf\xe9"], ["text 5 caf\u00e9"]),
            (["--types", "application/x-color", "--colour", "0x1234,0xFFFF,0,0x8000"],
             ["colour 4660,65535,0,32768"]),
            (["--types", "text/uri-list", "--data", "file:///tmp/a%20b.rgb\r\n"],
             ["file /tmp/a b.rgb"]),
            # An older protocol version: no action in the reply, same drop.
            (["--version", "3", "--types", "UTF8_STRING", "--data", "v3"], ["text 2 v3"]),
            # More than three types: the list is read from XdndTypeList.
            (["--types", "image/png,text/html,COMPOUND_TEXT,TEXT,UTF8_STRING", "--data", "1A"],
             ["text 2 1A"]),
        ]
        for args, want in cases:
            with self.subTest(args=args):
                _, block = self.drop(*args)
                self.assertEqual(block, ["drop at 10,10 root 50,70", *want, "end"])

    def test_position_and_preferred_type(self):
        lines, block = self.drop("--at", "150,120", "--types", "text/plain,text/uri-list",
                                 "--data", "file:///tmp/x.rgb")
        self.assertIn("request text/uri-list", lines)
        self.assertEqual(block, ["drop at 110,60 root 150,120", "file /tmp/x.rgb", "end"])

    def test_types_we_do_not_take_are_refused_in_the_status(self):
        rc, lines = self.source("--types", "image/png,text/html")
        self.assertEqual((rc, lines), (0, ["status accept=0 action=None", "left"]))
        self.probe.assert_responsive(self)

    def test_sources_older_than_version_3_are_not_answered(self):
        rc, lines = self.source("--version", "2", "--types", "UTF8_STRING", "--timeout", "0.5")
        self.assertEqual((rc, lines), (1, ["timeout"]))
        self.probe.assert_responsive(self)

    def test_a_long_text_is_kept_to_its_start_and_never_mixed_into_the_next_drop(self):
        # The first 256 bytes of its lines: 32 lines of "#FFAA33" without the last end.
        _, block = self.drop("--types", "text/plain", "--data", "#FFAA33\r\n",
                             "--repeat", "70000")
        self.assertEqual(block[1], "text 255 #FFAA33")
        _, block = self.drop("--types", "text/plain", "--data", "#123456")
        self.assertEqual(block[1:], ["text 7 #123456", "end"])

    def test_uri_list_comments_and_hosts(self):
        host = socket.gethostname()
        skipped = [
            "# a comment first, as RFC 2483 allows",
            "not a uri",
            f"file://{host[:-1]}/tmp/prefix.rgb",
            f"file://{host}.example/tmp/longer.rgb",
            "file://otherhost/tmp/other.rgb",
            "http://localhost/web.rgb",
        ]
        # The first usable file is the one taken, wherever it is.
        for usable, path in (("file://localhost/tmp/local.rgb", "/tmp/local.rgb"),
                             (f"file://{host}/tmp/this%20host.rgb", "/tmp/this host.rgb"),
                             ("file:///tmp/empty-host.rgb", "/tmp/empty-host.rgb")):
            with self.subTest(usable=usable):
                listed = skipped + [usable, "file:///tmp/later.rgb"]
                _, block = self.drop("--types", "text/uri-list", "--data",
                                     "\r\n".join(listed) + "\r\n")
                self.assertEqual(block[1:], [f"file {path}", "end"])

    def test_transfers_over_one_mib_are_refused_cleanly(self):
        with tempfile.TemporaryDirectory() as tmp:
            # A usable file at the start does not make a list over the limit acceptable.
            over = os.path.join(tmp, "over")
            with open(over, "wb") as f:
                f.write(b"file:///tmp/first.rgb\r\n" + b"x" * MIB)
            # --split-chunks: each chunk a Replace and an Append, two notices for one chunk.
            for chunking in (["--chunk", "65536"], ["--chunk", str(16 * MIB)],
                             ["--chunk", "60000", "--split-chunks", "--chunk-delay", "0.05",
                              "--announce", "0"]):
                for data in (["--types", "UTF8_STRING", "--data", "x", "--repeat", str(MIB + 1)],
                             ["--types", "text/uri-list", "--data-file", over]):
                    with self.subTest(chunking=chunking, data=data[1]):
                        rc, lines = self.source(*data, *chunking)
                        self.assertEqual((rc, lines[-1]), (0, "finished accepted=0 action=None"))
                        self.assertEqual(
                            self.probe.block(),
                            [self.probe.prefix + "drop refused: more than 1 MiB of data"])

    def test_what_is_used_is_found_past_the_first_read_and_up_to_the_limit(self):
        with tempfile.TemporaryDirectory() as tmp:
            late = os.path.join(tmp, "late")
            with open(late, "wb") as f:
                f.write(b"http://far.invalid/away.rgb\r\n" * 20000 + b"file:///tmp/late.rgb\r\n")
            for chunking in (["--chunk", "65536"], ["--chunk", str(16 * MIB)]):
                with self.subTest(chunking=chunking):
                    _, block = self.drop("--types", "text/uri-list", "--data-file", late,
                                         *chunking)
                    self.assertEqual(block[1:], ["file /tmp/late.rgb", "end"])
                    _, block = self.drop("--types", "UTF8_STRING", "--data", "x",
                                         "--repeat", str(MIB), *chunking)
                    self.assertEqual(block[1], "text 256 " + "x" * 40)
            _, block = self.drop("--types", "UTF8_STRING", "--data", "x", "--repeat", "200000",
                                 "--chunk", "20000", "--split-chunks", "--chunk-delay", "0.05")
            self.assertEqual(block[1], "text 256 " + "x" * 40)
            self.probe.assert_responsive(self)

    def test_vanished_and_silent_sources_leave_the_target_working(self):
        for args in (["--vanish"], ["--repeat", "300000", "--vanish-after-chunks", "2"]):
            with self.subTest(args=args):
                start = time.monotonic()
                rc, _ = self.source("--types", "UTF8_STRING", "--data", "x", *args)
                self.assertEqual(rc, 0)
                self.assertEqual(self.probe.block(timeout=1.0),
                                 [self.probe.prefix + "drop refused: the source did not answer"])
                self.assertLess(time.monotonic() - start, 1.0)
                _, block = self.drop("--types", "UTF8_STRING", "--data", "#0A0B0C")
                self.assertEqual(block[1], "text 7 #0A0B0C")

        # A source that stays but never answers: the window answers meanwhile, the drop
        # is given up within a second and the source is told.
        start = time.monotonic()
        silent = self.source("--types", "UTF8_STRING", "--never-answer", "--timeout", "3",
                             background=True)
        try:
            self.assertEqual(silent.stdout.readline(), b"status accept=1 action=XdndActionCopy\n")
            self.probe.assert_responsive(self)
            self.assertEqual(self.probe.block(timeout=1.0),
                             [self.probe.prefix + "drop refused: the source did not answer"])
            self.assertLess(time.monotonic() - start, 1.0)
            self.assertEqual(silent.wait(timeout=5), 0)
            self.assertIn(b"finished accepted=0 action=None", silent.stdout.read())
        finally:
            xh.end_process(silent)
            silent.stdout.close()

        # A new drag does not wait for a silent one: it takes over at once.
        silent = self.source("--types", "UTF8_STRING", "--never-answer", "--timeout", "3",
                             background=True)
        try:
            self.assertEqual(silent.stdout.readline(), b"status accept=1 action=XdndActionCopy\n")
            self.assertEqual(silent.stdout.readline(), b"request UTF8_STRING\n")
            _, block = self.drop("--types", "UTF8_STRING", "--data", "#0D0E0F")
            self.assertEqual(block[1], "text 7 #0D0E0F")
            self.assertEqual(silent.wait(timeout=5), 0)
        finally:
            xh.end_process(silent)
            silent.stdout.close()
        self.probe.assert_responsive(self)


class Selections(ProbeCase):
    def xclip(self, *args, data=None, check=True):
        # xclip -i stays in the background as the owner: it must not hold our pipes.
        out = subprocess.DEVNULL if data is not None else subprocess.PIPE
        done = subprocess.run(["xclip", *args], env=self.session.env, input=data,
                              stdout=out, stderr=out, timeout=10)
        if check:
            self.assertEqual(done.returncode, 0, done.stderr)
        if "-i" in args and data is not None:
            # xclip takes the selection in a child it forks after returning:
            # wait until it serves our data, so a read cannot race that.
            selection = args[args.index("-selection") + 1]
            deadline = time.monotonic() + 10
            while subprocess.run(["xclip", "-o", "-selection", selection], env=self.session.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 timeout=10).stdout != data:
                self.assertLess(time.monotonic(), deadline, "xclip never took the selection")
                time.sleep(0.02)
        return done

    def own(self, command):
        self.probe.command(command)
        self.assertEqual(self.probe.line(), "owned")

    def paste(self, name="clipboard"):
        self.probe.command(f"paste {name}")
        out = [self.probe.line(timeout=3)]
        while out[-1] != "end":
            out.append(self.probe.line(timeout=3))
        return out

    def test_owner_serves_each_target_and_refuses_others(self):
        self.own("own clipboard #FFAA33")
        read = lambda *t: self.xclip("-o", "-selection", "clipboard", *t).stdout  # noqa: E731
        self.assertEqual(read(), b"#FFAA33")
        self.assertEqual(read("-t", "STRING"), b"#FFAA33")
        self.assertEqual(read("-t", "text/plain"), b"#FFAA33")
        self.assertEqual(read("-t", "TARGETS").split(),
                         [b"TARGETS", b"TIMESTAMP", b"UTF8_STRING", b"text/plain", b"STRING"])
        refused = self.xclip("-o", "-selection", "clipboard", "-t", "image/png", check=False)
        self.assertNotEqual(refused.returncode, 0)

        self.own("own-colour primary 1,2,3,65535")
        self.assertEqual(self.xclip("-o", "-selection", "primary", "-t",
                                    "application/x-color").stdout,
                         b"".join(v.to_bytes(2, sys.byteorder) for v in (1, 2, 3, 65535)))

    def test_large_data_goes_out_incrementally_and_a_vanished_requester_is_dropped(self):
        self.own("own-repeat clipboard 100000 0123456789")
        rc, lines = self.source_selection("--stall-request", "CLIPBOARD,UTF8_STRING")
        self.assertEqual((rc, lines), (0, ["reply INCR"]))
        self.probe.assert_responsive(self)
        self.assertEqual(self.xclip("-o", "-selection", "clipboard").stdout,
                         b"0123456789" * 100000)

        # Requesters that never take their data hold a copy each: only so many at once,
        # and each is dropped after its deadline.
        stalled, replies = [], []
        try:
            for _ in range(17):
                stalled.append(subprocess.Popen(
                    [SOURCE, "--stall-request", "CLIPBOARD,UTF8_STRING,10"],
                    env=self.session.env, stdout=subprocess.PIPE))
                replies.append(stalled[-1].stdout.readline())
            self.assertEqual(replies, [b"reply INCR\n"] * 16 + [b"reply None\n"])
            self.probe.assert_responsive(self)
            # Still there but taking nothing: dropped after their deadline, when a new
            # requester is served again (one refused meanwhile holds nothing).
            deadline = time.monotonic() + 10
            while (reply := self.source_selection("--stall-request",
                                                  "CLIPBOARD,UTF8_STRING")[1]) != ["reply INCR"]:
                self.assertEqual(reply, ["reply None"])
                self.assertLess(time.monotonic(), deadline, "the stalled requesters were kept")
                time.sleep(0.1)
        finally:
            for p in stalled:
                xh.end_process(p)
                p.stdout.close()

    def test_paste_reads_the_best_type_bounded(self):
        self.xclip("-i", "-selection", "clipboard", data=b"hello\nworld")
        self.assertEqual(self.paste(), ["paste received", "text 11 hello", "end"])
        self.xclip("-i", "-selection", "clipboard", data=b"y" * (2 * MIB))
        self.assertEqual(self.paste(), ["paste too_large", "end"])

        owner = subprocess.Popen([SOURCE, "--own-selection", "CLIPBOARD", "--types",
                                  "UTF8_STRING,application/x-color", "--data", "#FFFFFF",
                                  "--colour", "1,2,3,4", "--timeout", "10"],
                                 env=self.session.env, stdout=subprocess.PIPE)
        try:
            self.assertEqual(owner.stdout.readline(), b"owned\n")
            self.assertEqual(self.paste(), ["paste received", "colour 1,2,3,4", "end"])
        finally:
            xh.end_process(owner)
            owner.stdout.close()
        # The owner has gone: nothing to paste.
        self.assertEqual(self.paste(), ["paste refused", "end"])

    def test_an_owner_that_never_answers_times_out(self):
        owner = subprocess.Popen([SOURCE, "--own-selection", "PRIMARY", "--never-answer",
                                  "--timeout", "10"], env=self.session.env,
                                 stdout=subprocess.PIPE)
        try:
            self.assertEqual(owner.stdout.readline(), b"owned\n")
            start = time.monotonic()
            self.probe.command("paste primary")
            self.probe.assert_responsive(self)
            self.assertEqual([self.probe.line(timeout=2), self.probe.line()],
                             ["paste timed_out", "end"])
            self.assertLess(time.monotonic() - start, 1.5)

            # A held-down paste key: the requests waiting meanwhile are merged.
            for _ in range(20):
                self.probe.command("paste primary")
            results = [self.probe.line(timeout=2), self.probe.line(), self.probe.line(timeout=3),
                       self.probe.line()]
            self.assertEqual(results, ["paste timed_out", "end"] * 2)
            with self.assertRaises(xh.HarnessError):
                self.probe.line(timeout=2)
        finally:
            xh.end_process(owner)
            owner.stdout.close()

    def source_selection(self, *args):
        done = subprocess.run([SOURCE, *args], env=self.session.env, capture_output=True,
                              timeout=10)
        return done.returncode, done.stdout.decode().splitlines()


class DragOut(ProbeCase):
    """The probe's drag source toward a second probe, the root and a silent target."""

    TARGET_AT = (400, 300)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.target = Probe(cls.session, at=cls.TARGET_AT)

    def setUp(self):
        super().setUp()
        self.target.sync()

    def drag(self, command, timeout=3.0):
        self.probe.sync()
        self.target.sync()
        self.probe.command(command)
        return self.probe.line(timeout=timeout)

    def test_text_and_colour_reach_the_window_under_the_point(self):
        self.assertEqual(self.drag("drag 420,330 #ABCDEF"), "drag dropped")
        self.assertEqual(self.target.block(), ["drop at 20,30 root 420,330", "text 7 #ABCDEF",
                                               "end"])
        self.assertEqual(self.drag("drag-colour 401,301 1,2,3,65535"), "drag dropped")
        self.assertEqual(self.target.block(), ["drop at 1,1 root 401,301",
                                               "colour 1,2,3,65535", "end"])

    def test_nowhere_and_our_own_window_take_nothing(self):
        self.assertEqual(self.drag("drag 1000,700 #ABCDEF"), "drag refused")
        self.assertEqual(self.drag("drag 50,70 #ABCDEF"), "drag refused")
        self.probe.assert_responsive(self)
        self.target.assert_responsive(self)

    def test_a_target_that_never_answers_ends_the_drag(self):
        silent = subprocess.Popen([SOURCE, "--silent-target", "800,100", "--timeout", "10"],
                                  env=self.session.env, stdout=subprocess.PIPE)
        try:
            self.assertTrue(silent.stdout.readline().startswith(b"window "))
            start = time.monotonic()
            self.probe.command("drag 850,150 #ABCDEF")
            self.probe.assert_responsive(self)
            self.assertEqual(self.probe.line(timeout=3), "drag timed_out")
            self.assertLess(time.monotonic() - start, 2.5)
            # The next drag starts afresh.
            self.assertEqual(self.drag("drag 420,330 #010203"), "drag dropped")
            self.assertEqual(self.target.block()[1], "text 7 #010203")
        finally:
            xh.end_process(silent)
            silent.stdout.close()


class UnderAWindowManager(unittest.TestCase):
    """openbox reparents the probes into frames and places them where it likes."""

    def test_drags_find_the_window_inside_its_frame(self):
        # The session returns once openbox manages windows: it drops map requests
        # while it starts.
        with xh.Session(dbus=False, window_manager="openbox") as session:
            source = Probe(session, at=(30, 50))
            target = Probe(session, at=(400, 300))
            inside = session.geometry(target.wid)
            source.command(f"drag {inside.x + 20},{inside.y + 30} #ABCDEF")
            self.assertEqual(source.line(), "drag dropped")
            self.assertEqual(target.block(), [
                f"drop at 20,30 root {inside.x + 20},{inside.y + 30}", "text 7 #ABCDEF", "end"])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} XDND_PROBE XDND_SOURCE [unittest options]")
    PROBE, SOURCE = (os.path.abspath(p) for p in sys.argv[1:3])
    sys.exit(run_unittests([sys.argv[0]] + sys.argv[3:]))
