#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""swatchwell --pick on a real X server: a click, Enter after the arrow keys and Escape,
each with what it prints and its exit status; nothing of the window's start-up, and a
plain start meanwhile opens its window as usual; --copy leaving the colour on the
clipboard after the command returned, until another program takes it; the desktop
entry's action starting it as a launcher does; a running window taking the colour."""

import os
import re
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh


DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                             "desktop", "swatchwell.desktop")


def start_pick(s, exe, *args):
    pick = subprocess.Popen([exe, "--pick", *args], env=s.env, cwd=s.dir, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    # The loupe's window (unnamed, 128 by 152 at one pixel to the unit) shows that the
    # pointer and keyboard are the pick's.
    e2e.wait_until(lambda: re.search(r"\(has no name\): \(\)\s+128x152",
                                     s.run(["xwininfo", "-root", "-children"]))
                   or pick.poll() is not None, what="the pick under way")
    return pick


class PickCommand(unittest.TestCase):
    def test_a_click_enter_and_escape_each_end_the_pick_as_they_should(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command"):
            exe = e2e.install_copy(s)
            s.run(["xsetroot", "-solid", "#123456"])
            s.run(["xdotool", "mousemove", "400", "300"])
            formats = os.path.join(s.env["XDG_CONFIG_HOME"], "swatchwell", "copy-formats")
            os.makedirs(os.path.dirname(formats))
            with open(formats, "w") as f:
                f.write("Hex0x = 0x{HEX}\n")
            cases = [
                # (options, the keys or click that end it, output, status)
                ([], ["click", "1"], "#123456\n", 0),
                (["--format", "rgb"], ["key", "Right", "Right", "shift+Down", "Return"],
                 "rgb(18, 52, 86)\n", 0),
                (["--format=name"], ["key", "space"], "Royalblue4\n", 0),  # the nearest name
                (["--format", "Hex0x"], ["click", "1"], "0x123456\n", 0),  # the user's own
                ([], ["key", "Escape"], "", 1),
                ([], ["click", "3"], "", 1),
            ]
            for options, ending, output, status in cases:
                with self.subTest(options=options, ending=ending):
                    pick = start_pick(s, exe, *options)
                    s.run(["xdotool", *ending])
                    out, err = pick.communicate(timeout=10)
                    self.assertEqual((out, err, pick.returncode), (output, "", status))
            # Nothing of the window's start-up: no settings read or written.
            self.assertFalse(os.path.exists(os.path.join(s.env["XDG_CONFIG_HOME"],
                                                         "Tincel_settings")))

    def recent(self, s):
        path = os.path.join(s.env["HOME"], ".local", "state", "swatchwell", "recent")
        with open(path) as f:
            return f.read().split()

    def test_copy_leaves_the_colour_on_the_clipboard_until_another_program_takes_it(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command_copy"):
            exe = e2e.install_copy(s)
            s.run(["xsetroot", "-solid", "#123456"])
            s.run(["xdotool", "mousemove", "400", "300"])
            pick = start_pick(s, exe, "--copy", "--format", "rgb")
            s.run(["xdotool", "click", "1"])
            # Returns at once: the holder keeps neither standard output nor error.
            out, err = pick.communicate(timeout=10)
            self.assertEqual((out, err, pick.returncode), ("rgb(18, 52, 86)\n", "", 0))
            clipboard = ["xclip", "-o", "-selection", "clipboard"]
            e2e.wait_until(lambda: s.run(clipboard, check=False) == "rgb(18, 52, 86)",
                           what="the colour on the clipboard")
            holders = [pid for pid in os.listdir("/proc") if pid.isdigit() and
                       self.cmdline(pid)[:2] == [exe, "--pick"]]
            self.assertEqual(len(holders), 1, holders)
            subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=b"other",
                           env=s.env, check=True, timeout=10)
            e2e.wait_until(lambda: not os.path.exists(f"/proc/{holders[0]}/cmdline") or
                           not self.cmdline(holders[0]), what="the holder gone")
            # No window ran: the command kept the colour among the recent ones itself.
            self.assertEqual(self.recent(s)[0], "#123456")

    @staticmethod
    def cmdline(pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                return f.read().decode(errors="replace").split("\0")[:-1]
        except OSError:
            return []

    def test_the_desktop_action_picks_and_copies_as_a_launcher_starts_it(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command_action"):
            exe = e2e.install_copy(s)
            s.run(["xsetroot", "-solid", "#3366CC"])
            s.run(["xdotool", "mousemove", "400", "300"])
            entry = os.path.join(s.dir, "swatchwell.desktop")
            with open(DESKTOP_ENTRY) as f:
                text = f.read().replace("Exec=swatchwell", f"Exec={exe}")
            with open(entry, "w") as f:
                f.write(text)
            launch = ("import sys\nfrom gi.repository import Gio\n"
                      "Gio.DesktopAppInfo.new_from_filename(sys.argv[1])"
                      ".launch_action('pick', None)\n")
            subprocess.run(["/usr/bin/python3", "-c", launch, entry], env=s.env, check=True,
                           timeout=20)
            e2e.wait_until(lambda: re.search(r"\(has no name\): \(\)\s+128x152",
                                             s.run(["xwininfo", "-root", "-children"])),
                           what="the pick under way")
            s.run(["xdotool", "click", "1"])
            e2e.wait_until(lambda: s.run(["xclip", "-o", "-selection", "clipboard"],
                                         check=False) == "#3366CC", what="the colour copied")

    def test_a_running_window_takes_the_picked_colour_as_its_own_pick(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command_hand_over"):
            exe = e2e.install_copy(s)
            s.run(["xsetroot", "-solid", "#336699"])
            app = e2e.App(s, exe)
            app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            s.run(["xdotool", "mousemove", "600", "500"])
            pick = start_pick(s, exe)
            s.run(["xdotool", "click", "1"])
            self.assertEqual(pick.communicate(timeout=10)[0], "#336699\n")
            app.wait_for_pixel(e2e.CAPTION, "#336699")
            self.assertEqual(app.pixel(e2e.PANEL), e2e.GREY)  # a pick: the panel keeps its tint
            self.assertEqual(app.close(), 0)
            self.assertEqual(self.recent(s)[0], "#336699")

    def test_a_plain_start_during_a_pick_opens_its_window(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command_window"):
            exe = e2e.install_copy(s)
            pick = start_pick(s, exe)
            app = e2e.App(s, exe)
            app.window()
            s.run(["xdotool", "key", "Escape"])
            self.assertEqual(pick.wait(10), 1)
            self.assertEqual(app.close(), 0)

    def test_without_a_display_or_with_an_unknown_form_one_line_on_standard_error(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "pick_command_errors"):
            exe = e2e.install_copy(s)
            unset = {k: v for k, v in s.env.items() if k != "DISPLAY"}
            for env, argv, status in ((unset, ["--pick"], 1),
                                      (s.env, ["--pick", "--format", "cmyk"], 2)):
                with self.subTest(argv=argv):
                    done = subprocess.run([exe, *argv], env=env, cwd=s.dir, capture_output=True,
                                          text=True, timeout=10)
                    self.assertEqual(done.returncode, status)
                    self.assertEqual(done.stdout, "")
                    self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)


if __name__ == "__main__":
    e2e.main()
