#!/usr/bin/python3
# SPDX-License-Identifier: MIT
""""Show Saved Colors" from the context menu: the folder the next save goes to, shown by
the session bus's file manager with the newest saved file selected, or opened with
xdg-open in pcmanfm when no file manager is on the bus. The D-Bus library is mapped only
once the item is used."""

import os
import signal
import unittest

import e2e_support as e2e
from e2e_support import xh

FAKE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib", "fake_file_manager.py")


def read_text(path):
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read()


def maps_dbus(pid):
    with open(f"/proc/{pid}/maps") as f:
        return "libdbus-1" in f.read()


def menu_open(s, app):
    at = s.to_screen(app.wid, *e2e.PANEL)
    return s.screenshot().pixel(at[0] + 4, at[1] + 4) == "#F0F0F0"


def open_menu_and_choose(s, app):
    s.click(app.wid, *e2e.PANEL, button=3)
    e2e.wait_until(lambda: menu_open(s, app), what="the menu on screen")
    s.key("End", "Up", "Return")
    e2e.wait_until(lambda: not menu_open(s, app), what="the menu closed")


def pcmanfm_showing(folder):
    """Whether a pcmanfm process was started on the folder."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if argv and os.path.basename(argv[0]) == b"pcmanfm" and folder.encode() in argv:
            return pid
    return None


class OverTheBus(unittest.TestCase):
    def test_the_bus_file_manager_shows_the_folder_then_selects_the_saved_file(self):
        with xh.Session() as s, e2e.evidence(s, "show_saved_bus"):
            calls = os.path.join(s.dir, "calls.log")
            fake = s.start(["/usr/bin/python3", FAKE, calls], stdout="fake.log")
            e2e.wait_until(lambda: "ready" in read_text(os.path.join(s.dir, "fake.log")),
                           what="the stand-in file manager on the bus")
            app = e2e.App(s, e2e.install_copy(s))
            app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            self.assertFalse(maps_dbus(app.proc.pid), "D-Bus mapped before it was needed")

            def logged():
                return read_text(calls).splitlines()

            # Nothing saved yet: the folder itself.
            open_menu_and_choose(s, app)
            e2e.wait_until(lambda: len(logged()) == 1, what="the first call")
            self.assertEqual(logged()[0], f"ShowFolders file://{app.dir}")
            self.assertTrue(maps_dbus(app.proc.pid))
            # After a save: that file, selected in its folder.
            app.click(e2e.SAVE_BUTTON)
            app.wait_for_output("FileToSave:")
            open_menu_and_choose(s, app)
            e2e.wait_until(lambda: len(logged()) == 2, what="the second call")
            self.assertEqual(logged()[1], f"ShowItems file://{app.dir}/D8D8D8.rgb")
            self.assertNotIn("cannot show", app.output())
            self.assertEqual(app.close(), 0)
            fake.popen.terminate()


class WithXdgOpen(unittest.TestCase):
    def test_without_a_bus_file_manager_xdg_open_starts_pcmanfm_on_the_folder(self):
        with xh.Session() as s, e2e.evidence(s, "show_saved_xdg_open"):
            # pcmanfm is the user's choice for folders.
            with open(os.path.join(s.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
                f.write("[Default Applications]\ninode/directory=pcmanfm.desktop\n")
            # A folder name that needs escaping in a URI and would split in a shell.
            exe = e2e.install_copy(s, folder="my colours; $(x)")
            app = e2e.App(s, exe)
            app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            open_menu_and_choose(s, app)
            pcmanfm = e2e.wait_until(lambda: pcmanfm_showing(app.dir), what="pcmanfm on the folder")
            e2e.wait_until(lambda: s.find_windows(os.path.basename(app.dir), timeout=0.5),
                           what="pcmanfm's window")
            s.screenshot(png=os.path.join(e2e.artifacts_dir(), "show-saved-pcmanfm.png"))
            self.assertNotIn("cannot show", app.output())
            self.assertEqual(app.close(), 0)
            os.kill(int(pcmanfm), signal.SIGTERM)  # started by xdg-open, not by the session


if __name__ == "__main__":
    e2e.main()
