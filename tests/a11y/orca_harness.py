# SPDX-License-Identifier: MIT
"""Orca, the screen reader, listening to a program on a private accessibility bus: what
it would say is read from its debug log (its "SPEECH OUTPUT: '...'" lines), with
speech-dispatcher's dummy module playing into ALSA's null device.

speech_scenario() takes the command that starts the program and the steps that drive it,
so that the same checks can run against any program that publishes a window; for the real
one, e.g.:

    speech_scenario(lambda s: s.start([exe]),
                    [(None, [r"Swatchwell frame"]),
                     (lambda s, p: s.key("Tab"), [r"Save Color push button"])])
"""

import os
import re
import shutil
import subprocess
import sys
import threading
import time
import tty
import unittest

from a11y_harness import A11ySession

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'")
ORCA_ALONE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_alone.py")


class Orca:
    """Speech-dispatcher and Orca started in the session; ended with it."""

    def __init__(self, session, timeout=30.0):
        for program in ("orca", "speech-dispatcher"):
            if not shutil.which(program):
                raise unittest.SkipTest(f"{program} is not installed: install orca and "
                                        "speech-dispatcher")
        self.session = session
        self.log = os.path.join(session.dir, "orca-debug.log")
        self._lines = []
        self._debug_tty = self._start_debug_reader()
        socket = self._start_speech(session)
        prefs = os.path.join(session.dir, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        self.process = session.start(
            # Braille is off: without a braille daemon its set-up stalls speech for seconds.
            [sys.executable, ORCA_ALONE, "--disable", "braille", "--user-prefs", prefs,
             "--debug-file", self._debug_tty],
            env={"SPEECHD_ADDRESS": f"unix_socket:{socket}"}, stdout="orca.out",
            stderr=subprocess.STDOUT)
        # Ready once it has greeted: its listeners are registered by then.
        try:
            self.wait_for("Screen reader on", since=0, timeout=timeout)
        except AssertionError:
            keep_logs(session)
            session.close()
            self.close()
            raise unittest.SkipTest("Orca did not start: " + session.log("orca.out")) from None

    def _start_debug_reader(self):
        """Orca writes its debug log through Python's buffered files: to a file it comes
        in 8 KB blocks, seconds late; to a terminal line by line. So it gets a terminal,
        and a thread copies what comes to the log file."""
        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)

        def copy():
            with open(self.log, "wb") as out:
                pending = b""
                while True:
                    try:
                        chunk = os.read(self._master, 65536)
                    except OSError:
                        break
                    if not chunk:
                        break
                    out.write(chunk)
                    out.flush()
                    pending += chunk
                    *complete, pending = pending.split(b"\n")
                    self._lines.extend(line.decode(errors="replace") for line in complete)

        self._reader = threading.Thread(target=copy, daemon=True)
        self._reader.start()
        return os.ttyname(self._slave)

    def close(self):
        """After the session has ended Orca: the terminal goes, and the copy ends."""
        for fd in (self._slave, self._master):
            try:
                os.close(fd)
            except OSError:
                pass
        self._reader.join(2.0)

    def _start_speech(self, session, timeout=10.0):
        config = os.path.join(session.dir, "speechd")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
                    'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
        socket = os.path.join(session.env["XDG_RUNTIME_DIR"], "speechd.sock")
        speech = session.start(["speech-dispatcher", "--run-single", "--timeout", "0",
                                "--config-dir", config, "--socket-path", socket,
                                "--log-dir", session.dir],
                               stdout="speechd.out", stderr=subprocess.STDOUT)
        deadline = time.monotonic() + timeout
        while not os.path.exists(socket):
            if not speech.running() or time.monotonic() > deadline:
                raise unittest.SkipTest("speech-dispatcher did not start: "
                                        + session.log("speech-dispatcher.log"))
            time.sleep(0.05)
        return socket

    def spoken(self):
        """Everything said so far, in order."""
        return [m.group(1) for m in map(SPEECH.search, list(self._lines)) if m]

    def mark(self):
        return len(self.spoken())

    def wait_for(self, pattern, since, timeout=15.0):
        """The first utterance after `since` matching the regular expression."""
        deadline = time.monotonic() + timeout
        while True:
            said = self.spoken()[since:]
            for utterance in said:
                if re.search(pattern, utterance):
                    return utterance
            if time.monotonic() > deadline:
                raise AssertionError(f"Orca never said {pattern!r}; it said {said}")
            time.sleep(0.1)


def speech_scenario(start, steps, timeout=15.0):
    """Runs a program under Orca and checks what Orca says at each step.

    start(session) starts the program in the A11ySession and returns whatever the steps
    need of it. steps: (act, patterns) pairs; act(session, program) drives it (None for
    the start itself), then each regular expression in patterns must be matched, in
    order, by what Orca says from then on. Returns everything Orca said.
    """
    orca = None
    with A11ySession() as session:
        try:
            orca = Orca(session)
            mark = orca.mark()
            program = start(session)
            for act, patterns in steps:
                if act is not None:
                    mark = orca.mark()
                    act(session, program)
                for pattern in patterns:
                    said = orca.wait_for(pattern, since=mark, timeout=timeout)
                    mark = orca.spoken().index(said, mark) + 1
            return orca.spoken()
        except unittest.SkipTest:
            raise
        except BaseException:
            keep_logs(session)
            raise
        finally:
            session.close()  # Orca first, then its terminal
            if orca is not None:
                orca.close()


def keep_logs(session):
    """Orca's debug log and the services' logs of a failed scenario, for a look later."""
    out = os.environ.get("SWATCHWELL_E2E_ARTIFACTS") or os.path.join(os.getcwd(),
                                                                    "e2e-artifacts")
    os.makedirs(out, exist_ok=True)
    for name in ("orca-debug.log", "orca.out", "speech-dispatcher.log", "a11y-launcher.log"):
        path = os.path.join(session.dir, name)
        if os.path.exists(path):
            shutil.copy(path, os.path.join(out, name))
