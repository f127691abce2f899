#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real window on X servers and keyboards of every kind: a server without MIT-SHM,
Russian layouts pressed as physical keys, clipboard owners that dribble, list files or
offer both files and text, a client faking ConfigureNotify, a window manager's
fullscreen, an INCR source that writes each chunk in two parts, a display of two screens,
and a remembered place that no monitor shows.

Our scripted X client ($SWATCHWELL_XDND_SOURCE) plays the clipboard owners and the drag
source; python3-xlib presses keycodes through XTest and sends the fake event."""

import os
import subprocess
import time
import unittest

from Xlib import X, display as xdisplay
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

import e2e_support as e2e
from e2e_support import xh

SOURCE = os.environ.get("SWATCHWELL_XDND_SOURCE", "")
MIB = 1024 * 1024
GREEN = "#00FF00"

# evdev keycodes, as Xvfb's keymap numbers the physical keys.
KEYCODE = {"control": 37, "caps": 66, "c": 54, "v": 55, "s": 39, "p": 33, "q": 24, "w": 25}


def x_display(s):
    return xdisplay.Display(f":{s.display}")


def press_with_control(s, key):
    """Control and a physical key through XTest: what the user's fingers do, whatever
    keysym the layout gives that key."""
    d = x_display(s)
    try:
        for code, kind in ((KEYCODE["control"], X.KeyPress), (KEYCODE[key], X.KeyPress),
                           (KEYCODE[key], X.KeyRelease), (KEYCODE["control"], X.KeyRelease)):
            xtest.fake_input(d, kind, code)
        d.sync()
    finally:
        d.close()


def keyboard_group(s):
    """The active XKB group, as the core state reports it (bits 13 and 14)."""
    d = x_display(s)
    try:
        return (d.screen().root.query_pointer().mask >> 13) & 3
    finally:
        d.close()


def clipboard_text(s):
    return s.run(["xclip", "-o", "-selection", "clipboard"], check=False)


def own_clipboard_with_xclip(s, text):
    # xclip stays behind as the owner, in a child it forks: it must not hold our pipes.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(), env=s.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=10)
    e2e.wait_until(lambda: clipboard_text(s) == text, what=f"xclip holding {text}")


def log_text(s, log):
    with open(os.path.join(s.dir, log), errors="replace") as f:
        return f.read()


def scripted_owner(s, *args, log="owner.log"):
    """Our scripted client holding CLIPBOARD, started and waited for."""
    owner = s.start([SOURCE, "--own-selection", "CLIPBOARD", "--timeout", "60", *args],
                    stdout=log, stderr=subprocess.STDOUT)
    e2e.wait_until(lambda: "owned" in log_text(s, log),
                   what="the scripted owner holding the clipboard")
    return owner


def position(s, wid):
    g = s.geometry(wid)
    return (g.x, g.y)


def settle(app):
    """A click the window handles after everything sent before it."""
    app.click(e2e.RED_CELL)
    app.wait_for_pixel(e2e.CAPTION, "#FF0000")


class ServerWithoutSharedMemory(unittest.TestCase):
    def pictures(self, server_args, name):
        """The window's first frame and the frame after a click on the red cell."""
        with xh.Session(dbus=False, server_args=server_args) as s, e2e.evidence(s, name):
            shared = "MIT-SHM" in s.run(["xdpyinfo", "-queryExtensions"])
            self.assertEqual(shared, not server_args)
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            first = s.screenshot(wid)
            settle(app)
            clicked = s.screenshot(wid)
            self.assertNotIn("cannot open the display", app.output())
            self.assertEqual(app.close(), 0)
            return first, clicked

    def test_frames_go_by_put_image_with_the_same_pixels(self):
        without = self.pictures(["-extension", "MIT-SHM"], "robust-no-shm")
        shared = self.pictures([], "robust-shm")
        for (label, a), b in zip((("first frame", without[0]), ("after a click", without[1])),
                                 shared):
            with self.subTest(frame=label):
                self.assertEqual((a.width, a.height), (b.width, b.height))
                self.assertTrue(a.rgb == b.rgb, f"{label}: the pixels differ without MIT-SHM")


class NonLatinLayouts(unittest.TestCase):
    # (setxkbmap arguments, presses that make the Cyrillic group active)
    LAYOUTS = [
        (["-layout", "ru"], []),
        (["-layout", "us,ru", "-option", "grp:caps_toggle"], ["caps"]),
    ]

    def test_control_shortcuts_read_the_latin_letter_of_the_key(self):
        for args, switch in self.LAYOUTS:
            with self.subTest(layout=args[1]), xh.Session(dbus=False) as s, \
                    e2e.evidence(s, "robust-layout-" + args[1].replace(",", "-")):
                s.run(["setxkbmap", *args])
                d = x_display(s)
                for key in switch:
                    xtest.fake_input(d, X.KeyPress, KEYCODE[key])
                    xtest.fake_input(d, X.KeyRelease, KEYCODE[key])
                d.sync()
                d.close()
                if switch:
                    e2e.wait_until(lambda: keyboard_group(s) == 1, what="the ru group active")
                app = e2e.App(s, e2e.install_copy(s))
                wid = app.window()
                s.hover(wid, *e2e.PANEL)  # focus follows the pointer
                settle(app)

                press_with_control(s, "c")
                e2e.wait_until(lambda: clipboard_text(s) == "#FF0000", what="Ctrl+C copied")
                press_with_control(s, "s")
                saved = os.path.join(app.dir, "FF0000.rgb")
                e2e.wait_until(lambda: os.path.exists(saved), what="Ctrl+S saved")
                own_clipboard_with_xclip(s, GREEN)
                s.hover(wid, *e2e.PANEL)
                press_with_control(s, "v")
                app.wait_for_pixel(e2e.CAPTION, GREEN)
                press_with_control(s, "w")
                self.assertEqual(app.proc.wait(), 0)

                app = e2e.App(s, app.exe, log="second.log")
                wid = app.window()
                s.hover(wid, *e2e.PANEL)
                app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
                press_with_control(s, "q")
                self.assertEqual(app.proc.wait(), 0)


@unittest.skipUnless(os.access(SOURCE, os.X_OK), "SWATCHWELL_XDND_SOURCE names no program")
class ClipboardOwners(unittest.TestCase):
    def test_a_dribbling_owner_is_given_up_and_a_new_owner_supersedes_it(self):
        slow = ["--types", "UTF8_STRING", "--data", "#0000FF" + " " * 40, "--chunk", "1",
                "--chunk-delay", "0.5"]
        with xh.Session(dbus=False) as s, e2e.evidence(s, "robust-dribble"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            s.hover(wid, *e2e.PANEL)
            settle(app)
            # Alone: every chunk is in time, the paste as a whole is not.
            owner = scripted_owner(s, *slow)
            s.key("ctrl+v")
            app.wait_for_output("swatchwell: clipboard not read: the source did not answer",
                                timeout=10)
            xh.end_process(owner.popen)

            # Another program takes the clipboard while the paste waits: the next paste
            # reads the new owner at once, and the old read ends with it, unreported.
            before = app.output()
            scripted_owner(s, *slow, log="owner2.log")
            s.key("ctrl+v")
            e2e.wait_until(lambda: "request UTF8_STRING" in log_text(s, "owner2.log"),
                           what="the slow read under way")
            own_clipboard_with_xclip(s, GREEN)
            s.key("ctrl+v")
            app.wait_for_pixel(e2e.CAPTION, GREEN)
            time.sleep(3.5)  # past the whole-read deadline of the superseded paste
            self.assertNotIn("clipboard not read", app.output()[len(before):])

    def test_a_file_list_pastes_as_a_dropped_file_and_text_beside_it_is_used(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "robust-uri-list"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            s.hover(wid, *e2e.PANEL)
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            colour_file = e2e.make_colour_file(s.dir, "navy.rgb", (0x0A, 0x14, 0x1E, 0xFF))
            plain_file = os.path.join(s.dir, "notes.txt")
            with open(plain_file, "w") as f:
                f.write("nothing of colour\n")
            cases = [
                # (offered types, data for each, caption after Ctrl+V)
                ("a colour file, as a file manager's Copy",
                 {"text/uri-list": f"file://{colour_file}\r\n"}, "#0A141E"),
                ("a file list beside text", {"text/uri-list": f"file://{plain_file}\r\n",
                                              "UTF8_STRING": GREEN}, GREEN),
            ]
            for number, (what, data, caption) in enumerate(cases):
                with self.subTest(what):
                    settle(app)
                    args = ["--types", ",".join(data)]
                    for kind, text in data.items():
                        args += ["--data-for", f"{kind}={text}"]
                    owner = scripted_owner(s, *args, log=f"owner{number}.log")
                    s.key("ctrl+v")
                    app.wait_for_pixel(e2e.CAPTION, caption)
                    xh.end_process(owner.popen)
            self.assertNotIn("nothing to paste", app.output())

    def test_a_colour_file_copied_in_pcmanfm_pastes_its_colour(self):
        with xh.Session() as s, e2e.evidence(s, "robust-pcmanfm-copy"):
            folder = os.path.join(s.dir, "colours")
            os.makedirs(folder)
            e2e.make_colour_file(folder, "navy.rgb", (0x0A, 0x14, 0x1E, 0xFF))
            manager = s.pcmanfm_folder(folder, at=(500, 300))
            s.pcmanfm_item(manager)  # selects it, and focuses the file manager
            s.key("ctrl+c")
            e2e.wait_until(lambda: "text/uri-list" in s.run(
                ["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], check=False),
                what="pcmanfm holding the file list")
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            s.focus(wid)
            s.key("ctrl+v")
            app.wait_for_pixel(e2e.CAPTION, "#0A141E")
            app.wait_for_output(">>> *dragged RGBCOLOR* '0A141E'")


class WindowPlace(unittest.TestCase):
    def test_a_synthetic_configure_notify_from_another_client_is_not_stored(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "robust-synthetic"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            d = x_display(s)
            window = d.create_resource_object("window", wid)
            fake = xevent.ConfigureNotify(event=window, window=window, above_sibling=X.NONE,
                                          x=-32768, y=-32768, width=281, height=139,
                                          border_width=0, override=False)
            window.send_event(fake, event_mask=X.StructureNotifyMask, propagate=False)
            d.sync()
            d.close()
            settle(app)
            self.assertEqual(position(s, wid), (30, 50))
            self.assertEqual(app.close(), 0)
            self.assertEqual(e2e.read_settings(s)[:2], (30.0, 50.0))

    def test_fullscreen_is_given_back_and_never_stored(self):
        with xh.Session(dbus=False, window_manager="openbox") as s, \
                e2e.evidence(s, "robust-fullscreen"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            s.run(["wmctrl", "-i", "-r", str(wid), "-b", "add,fullscreen"])
            time.sleep(1.0)  # what openbox does with it, and our answer
            e2e.wait_until(lambda: position(s, wid) == (30, 50), what="back at (30, 50)")
            state = s.run(["xprop", "-id", str(wid), "_NET_WM_STATE"])
            self.assertNotIn("FULLSCREEN", state)
            settle(app)
            self.assertEqual(app.close(), 0)
            self.assertEqual(e2e.read_settings(s)[:2], (30.0, 50.0))

    def test_a_remembered_place_out_of_sight_opens_on_the_screen(self):
        # The screen's only monitor made 640x400 in its top-left corner (RandR).
        small_monitor = ["xrandr", "--setmonitor", "small", "640/170x400/100+0+0", "screen"]
        cases = [
            # (window manager, stored place, where the content must be, None: wholly on
            # the 1280x800 screen; a command run first)
            (None, (2400.0, 1500.0), (999, 661), None),
            (None, (-10000000.0, 400.0), (0, 400), None),
            (None, (-50.0, -20.0), (-50, -20), None),  # enough of it shows: as it stands
            (None, (1232.0, 776.0), (1232, 776), None),
            (None, (1000.0, 600.0), (359, 261), small_monitor),  # on the root, no monitor
            ("openbox", (2400.0, 1500.0), None, None),
            ("openbox", (300.0, -5000.0), None, None),  # its caption on the screen too
        ]
        for wm, stored, where, setup in cases:
            with self.subTest(window_manager=wm, stored=stored, setup=setup), \
                    xh.Session(dbus=False, window_manager=wm) as s, \
                    e2e.evidence(s, f"robust-place-{wm}-{int(stored[0])}"):
                if setup:
                    s.run(setup)
                e2e.write_settings(s, *stored, (216, 216, 216, 0))
                app = e2e.App(s, e2e.install_copy(s))
                wid = app.window()  # mapped; a screenshot cannot see a part off screen
                x, y = position(s, wid)
                if where is None:
                    self.assertTrue(0 <= x <= 1280 - 281 and 0 <= y <= 800 - 139, (x, y))
                    extents = s.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"])
                    top = int(extents.split("=")[1].split(",")[2])
                    self.assertGreaterEqual(y - top, 0, "the frame's caption is off the screen")
                else:
                    self.assertEqual((x, y), where)
                self.assertEqual(app.close(), 0)
                # Nobody moved it: the stored place stays as it was, so that a monitor
                # unplugged for one run does not lose it.
                self.assertEqual(e2e.read_settings(s)[:2], stored)
                if wm is None and where != stored:
                    # A move of the window replaces it.
                    app = e2e.App(s, e2e.install_copy(s), log="moved.log")
                    wid = app.window()
                    s.move_window(wid, 200, 100)
                    e2e.wait_until(lambda: position(s, wid) == (200, 100), what="moved")
                    settle(app)
                    self.assertEqual(app.close(), 0)
                    self.assertEqual(e2e.read_settings(s)[:2], (200.0, 100.0))


@unittest.skipUnless(os.access(SOURCE, os.X_OK), "SWATCHWELL_XDND_SOURCE names no program")
class SplitIncrChunks(unittest.TestCase):
    def test_a_drop_over_the_limit_is_refused_however_its_chunks_are_written(self):
        with xh.Session(dbus=False) as s, e2e.evidence(s, "robust-split-incr"):
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            out = s.run([SOURCE, "--window", str(wid), "--types", "UTF8_STRING", "--data", "x",
                         "--repeat", str(1200 * 1000), "--chunk", "60000", "--split-chunks",
                         # a pause before each chunk: the second notice of a chunk
                         # then surely finds the property read and deleted; a size
                         # announced as 0, so only the bytes themselves can be over
                         "--chunk-delay", "0.05", "--announce", "0", "--timeout", "8"],
                        check=False)
            self.assertIn("finished accepted=0", out)
            app.wait_for_output("swatchwell: drop refused: more than 1 MiB of data")


class TwoScreens(unittest.TestCase):
    def test_the_picker_reads_the_screen_clicked_on(self):
        with xh.Session(dbus=False, server_args=["-screen", "1", "640x480x24"]) as s, \
                e2e.evidence(s, "robust-two-screens"):
            env = dict(s.env)
            for screen, colour in ((0, "#654321"), (1, "#123456")):
                env["DISPLAY"] = f":{s.display}.{screen}"
                subprocess.run(["xsetroot", "-solid", colour], env=env, check=True, timeout=10)
            app = e2e.App(s, e2e.install_copy(s))
            wid = app.window()
            s.hover(wid, *e2e.PANEL)
            app.wait_for_pixel(e2e.CAPTION, e2e.GREY)
            for screen, colour in ((1, "#123456"), (0, "#654321")):
                s.hover(wid, *e2e.PANEL)
                s.key("ctrl+p")
                time.sleep(0.3)  # the pointer taken
                s.run(["xdotool", "mousemove", "--screen", str(screen), "600", "400"])
                s.run(["xdotool", "click", "1"])
                app.wait_for_pixel(e2e.CAPTION, colour)
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    e2e.main()
