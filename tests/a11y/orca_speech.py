#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Orca reads the window a stand-in host publishes through the D-Bus module: the
focused spin button's name and value, then the push button the focus moves to.

    orca_speech.py PATH-TO-ATSPI_HOST PATH-TO-BUS-MODULE [unittest options]
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "lib"))
from a11y_harness import DrivenProgram  # noqa: E402
from needs import run_unittests  # noqa: E402
from orca_harness import speech_scenario  # noqa: E402

HOST = MODULE = None


def start_host(session):
    host = DrivenProgram(session, [HOST, MODULE, session.a11y_address])
    host.expect("^ready$")
    return host


def command(line):
    def act(session, host):
        host.send(line)
        host.expect(f"^done {line.split()[0]}$")
    return act


class OrcaSpeech(unittest.TestCase):
    def test_focus_names_and_values_are_spoken(self):
        speech_scenario(start_host, [
            (None, [r"^Swatchwell frame", r"Red\b.*\b255\b.*spin button"]),
            (command("focus Save Color"), [r"^Save Color push button"]),
            (command("focus Red"), [r"Red\b.*\b255\b.*spin button"]),
            (command("focus Name"), [r"^Name check box checked"]),
            (command("menu"), [r"^Copy\b"]),
            (command("close-menu"), [r"Name check box checked"]),
        ])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    HOST, MODULE = (os.path.abspath(p) for p in sys.argv[1:3])
    sys.exit(run_unittests([sys.argv[0]] + sys.argv[3:]))
