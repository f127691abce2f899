#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The D-Bus module's colour pick against a scripted portal on a private session bus:
answers of the right shape end the pick with their colour or status, and answers of the
wrong shape, from the wrong sender, or none at all end it with one reason and no crash.

Usage: portal_replies.py PORTAL-PICK-PROBE BUS-MODULE"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import xharness as xh  # noqa: E402
from needs import run_unittests  # noqa: E402

FAKE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib", "fake_portal.py")
PROBE = MODULE = None


PICKED, CANCELLED, FAILED = 0, 1, 2
COLOUR = "0.250000,0.500000,0.750000"
NOT_UNDERSTOOD = "the desktop portal's answer was not understood"
NO_COLOUR = "the desktop portal answered without a colour"


class PortalReplies(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="swatchwell-portal-")
        config = os.path.join(cls.dir, "bus.config")
        socket = os.path.join(cls.dir, "bus")
        with open(config, "w") as f:
            f.write(xh.BUS_CONFIG.format(path=socket))
        cls.bus = subprocess.Popen(["dbus-daemon", "--nofork", "--config-file", config])
        cls.env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="unix:path=" + socket)
        for _ in range(500):
            if os.path.exists(socket):
                break
            if cls.bus.poll() is not None:
                raise AssertionError("the private bus did not start")
            subprocess.run(["sleep", "0.01"])

    @classmethod
    def tearDownClass(cls):
        xh.end_process(cls.bus)
        shutil.rmtree(cls.dir, ignore_errors=True)

    def probe(self, env=None, parent="x11:1a00003"):
        """The module's one answer: (status, colour text, reason)."""
        done = subprocess.run([PROBE, MODULE, parent], env=env or self.env, capture_output=True,
                              text=True, timeout=40)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(lines[-1], "answers=1", "exactly one answer")
        status, colour, reason = lines[0].split(" ", 2)
        return int(status[len("status="):]), colour[len("colour="):], reason[len("reason="):]

    def pick_with(self, mode):
        calls = os.path.join(self.dir, "calls")
        if os.path.exists(calls):
            os.remove(calls)
        portal = subprocess.Popen(["/usr/bin/python3", FAKE, mode, calls], env=self.env,
                                  stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(portal.stdout.readline().strip(), "ready")
            answer = self.probe()
        finally:
            xh.end_process(portal)
            portal.stdout.close()
        with open(calls) if os.path.exists(calls) else open(os.devnull) as f:
            return answer, f.read().splitlines()

    def test_answers_of_the_right_shape(self):
        cases = [
            ("picks", PICKED, COLOUR, ""),
            ("cancel", CANCELLED, None, ""),
            ("refused", FAILED, None, "the desktop portal ended the pick without a colour"),
            # An older portal's own request path is followed too.
            ("other-handle", PICKED, COLOUR, ""),
            # Another client's Response on our request's path is not the portal's.
            ("spoofed-first", PICKED, COLOUR, ""),
            ("vanish", FAILED, None, "the desktop portal left the session bus"),
            # A second Response to the same request is not a second answer.
            ("twice", PICKED, COLOUR, ""),
        ]
        for mode, status, colour, reason in cases:
            with self.subTest(mode):
                (got_status, got_colour, got_reason), calls = self.pick_with(mode)
                self.assertEqual((got_status, got_reason), (status, reason))
                if colour:
                    self.assertEqual(got_colour, colour)
                self.assertEqual(len(calls), 1)
                self.assertRegex(calls[0], r"^PickColor x11:1a00003 \w+$")

    def test_answers_of_the_wrong_shape_end_the_pick_with_a_reason(self):
        cases = [
            ("version-1", "the desktop portal cannot pick colours (its screenshot version is 1)"),
            ("version-text", "the desktop portal's version was not understood"),
            ("handle-number", NOT_UNDERSTOOD),
            ("code-text", NOT_UNDERSTOOD),
            ("code-only", NO_COLOUR),
            ("colour-ints", NO_COLOUR),
            ("colour-short", NO_COLOUR),
            ("colour-long", NO_COLOUR),
            ("results-not-a-dict", NO_COLOUR),
        ]
        for mode, reason in cases:
            with self.subTest(mode):
                (status, _, got_reason), calls = self.pick_with(mode)
                self.assertEqual((status, got_reason), (FAILED, reason))
                # Too old a portal is not asked to pick.
                self.assertEqual(len(calls), 0 if mode.startswith("version") else 1)

    def test_a_colour_that_is_not_a_number_is_handed_on_for_the_display_to_refuse(self):
        (status, colour, _), _ = self.pick_with("colour-nan")
        self.assertEqual(status, PICKED)
        self.assertTrue(colour.startswith(("nan", "-nan")), colour)

    def test_no_portal_and_no_bus(self):
        self.assertEqual(self.probe(), (FAILED, "0.000000,0.000000,0.000000",
                                        "no desktop portal runs on the session bus"))
        nowhere = dict(self.env, DBUS_SESSION_BUS_ADDRESS="unix:path=" +
                       os.path.join(self.dir, "no-bus-here"))
        status, _, reason = self.probe(env=nowhere)
        self.assertEqual(status, FAILED)
        self.assertTrue(reason.startswith("there is no session bus ("), reason)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROBE, MODULE = sys.argv[1], sys.argv[2]
    sys.exit(run_unittests([sys.argv[0]] + sys.argv[3:]))
