#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Colour files as they reach the program from outside: a cp copy without attributes, a
file written by hand, a link; and a save from an application directory the user cannot
write."""

import os
import shutil
import subprocess
import unittest

import e2e_support as e2e
from e2e_support import xh
from pixbuf_loaders import write_loader_list

DESKTOP_FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                             "resources", "desktop")


def make_unwritable(directory):
    """Read-only for every user, root too: root ignores the mode, so the directory is
    also made immutable when chattr can. Returns an undo, or None when it stays
    writable here."""
    os.chmod(directory, 0o555)
    undo = lambda: os.chmod(directory, 0o755)  # noqa: E731
    if os.geteuid() == 0 and shutil.which("chattr"):
        if subprocess.run(["chattr", "+i", directory], capture_output=True).returncode == 0:
            def undo():
                subprocess.run(["chattr", "-i", directory], check=True)
                os.chmod(directory, 0o755)
    if os.access(directory, os.W_OK):
        undo()
        return None
    return undo


class ColourFiles(unittest.TestCase):
    def test_copies_hand_written_files_and_links_open(self):
        with xh.Session() as s, e2e.evidence(s, "colour_files_open"):
            exe = e2e.install_copy(s)
            folder = os.path.join(s.dir, "swatches")
            os.makedirs(folder)
            saved = e2e.make_colour_file(folder, "saved.rgb", (10, 20, 30, 255))
            copy = os.path.join(folder, "copy.rgb")
            subprocess.run(["cp", saved, copy], check=True)  # cp keeps no attributes
            self.assertNotIn("user.RGBCOLOR", e2e.attributes(s, copy))
            by_hand = os.path.join(folder, "by-hand")
            with open(by_hand, "w") as f:
                f.write("#00ff00\n")
            link = os.path.join(folder, "link.rgb")
            os.symlink("saved.rgb", link)
            with open(os.path.join(folder, "note.rgb"), "w") as f:
                f.write("#FF0000 is red\n")
            with open(os.path.join(folder, "--dashed.rgb"), "w") as f:
                f.write("#112233")

            app = e2e.App(s, exe, args=[copy], log="first.log")
            app.window()
            app.wait_for_output(">>> *dragged content* '0A141E'\n")
            app.wait_for_pixel(e2e.PANEL, "#0A141E")

            cases = [
                ("by-hand", [], ">>> *dragged content* '00FF00'\n", "#00FF00"),
                # After "--" a name that looks like an option is a file.
                ("--dashed.rgb", ["--"], ">>> *dragged content* '112233'\n", "#112233"),
                ("link.rgb", [], ">>> *dragged RGBCOLOR* '0A141E'\n", "#0A141E"),
                # Not a colour file: nothing changes.
                ("note.rgb", [], None, "#0A141E"),
            ]
            for name, options, line, colour in cases:
                with self.subTest(name):
                    before = app.output()
                    later = e2e.App(s, exe, args=options + [name], log=f"later-{name}.log",
                                    cwd=folder)
                    self.assertEqual(later.proc.wait(5), 0, later.output())
                    app.wait_for_output(f"RR. . . {os.path.join(folder, name)}\n")
                    if line:
                        e2e.wait_until(lambda: app.output().count(line) > before.count(line),
                                       what=line)
                    app.wait_for_pixel(e2e.PANEL, colour)
                    self.assertEqual(app.pixel(e2e.CAPTION), colour)
            self.assertNotIn("FF0000", app.output())
            self.assertEqual(app.close(), 0)
            self.assertEqual(e2e.read_settings(s)[2], (10, 20, 30, 255))

    def test_a_save_from_an_unwritable_directory_lands_in_pictures(self):
        with xh.Session() as s, e2e.evidence(s, "colour_files_save"):
            exe = e2e.install_copy(s)
            undo = make_unwritable(os.path.dirname(exe))
            if undo is None:
                self.skipTest("cannot make a directory unwritable for this user here")
            try:
                app = e2e.App(s, exe)
                app.window()
                pictures = os.path.join(s.env["HOME"], "Pictures", "Swatchwell")
                self.assertFalse(os.path.exists(pictures))
                app.click(e2e.SAVE_BUTTON)
                path = os.path.join(pictures, "D8D8D8.rgb")
                app.wait_for_output(f"FileToSave: '{path}'\n")
                e2e.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == 7,
                               what=f"{path} written")
                self.assertEqual(e2e.attributes(s, path).get("user.RGBCOLOR"),
                                 b"RGBC" + bytes((216, 216, 216, 0)))
                self.assertNotIn("Bad Node!", app.output())
                self.assertEqual(os.listdir(os.path.dirname(exe)), ["swatchwell"])
                self.assertEqual(app.close(), 0)
            finally:
                undo()

    def test_gio_open_starts_swatchwell_with_the_colour(self):
        with xh.Session() as s, e2e.evidence(s, "colour_files_gio_open"):
            exe = e2e.install_copy(s)
            # The desktop entry and MIME package as installed for the user.
            data = s.env["XDG_DATA_HOME"]
            os.makedirs(os.path.join(data, "applications"))
            os.makedirs(os.path.join(data, "mime", "packages"))
            shutil.copy(os.path.join(DESKTOP_FILES, "swatchwell.desktop"),
                        os.path.join(data, "applications"))
            shutil.copy(os.path.join(DESKTOP_FILES, "swatchwell-mime.xml"),
                        os.path.join(data, "mime", "packages", "swatchwell.xml"))
            s.run(["update-mime-database", os.path.join(data, "mime")])
            s.run(["update-desktop-database", os.path.join(data, "applications")])
            env = {"PATH": os.path.dirname(exe) + ":" + os.environ["PATH"]}
            by_hand = os.path.join(s.dir, "by-hand.rgb")
            with open(by_hand, "w") as f:
                f.write("#3366cc\n")

            opener = s.start(["gio", "open", by_hand], env=env, stdout="gio.log",
                             stderr=subprocess.STDOUT)
            self.assertEqual(opener.wait(10), 0)
            wid = s.find_window(e2e.TITLE, timeout=10)
            s.wait_for_pixel(wid, *e2e.PANEL, "#3366CC")
            self.assertEqual(s.pixel(wid, *e2e.CAPTION), "#3366CC")
            s.close_window(wid)
            e2e.wait_until(lambda: not s.window_exists(wid), what="window closed")
            e2e.wait_until(lambda: os.path.exists(e2e.settings_path(s)) and
                           e2e.read_settings(s)[2] == (0x33, 0x66, 0xCC, 0), what="stored")

    def test_pcmanfm_shows_colour_files_in_their_colour(self):
        """pcmanfm makes thumbnails of image types through GdkPixbuf alone: our loader."""
        with xh.Session() as s, e2e.evidence(s, "colour_files_pcmanfm"):
            mime = os.path.join(s.env["XDG_DATA_HOME"], "mime")
            os.makedirs(os.path.join(mime, "packages"))
            shutil.copy(os.path.join(DESKTOP_FILES, "swatchwell-mime.xml"),
                        os.path.join(mime, "packages", "swatchwell.xml"))
            s.run(["update-mime-database", mime])
            loader = os.path.join(os.path.dirname(e2e.EXE), "libpixbufloader-swatchwell-colour.so")
            loaders = os.path.join(s.dir, "loaders.cache")
            write_loader_list(loaders, loader)
            s.env["GDK_PIXBUF_MODULE_FILE"] = loaders

            folder = os.path.join(s.dir, "swatches")
            os.makedirs(folder)
            with open(os.path.join(folder, "orange.rgb"), "w") as f:
                f.write("#FF8800")
            wid = s.pcmanfm_folder(folder)
            e2e.wait_until(lambda: s.screenshot(wid).centre_of("#FF8800") is not None,
                           what="the colour file's icon in its colour")


if __name__ == "__main__":
    e2e.main()
