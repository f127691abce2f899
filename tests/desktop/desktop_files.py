# SPDX-License-Identifier: MIT
"""Colour files as the desktop sees them, from an installed copy: the thumbnailer
program and its entry, tumbler's thumbnail service, the types gio gives by
content, and where the installed program saves.

Usage: desktop_files.py BUILD_DIR [unittest options]. Run it inside
dbus-run-session: tumbler's service is started on that session bus.
"""

import configparser
import glob
import hashlib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "lib"))
import e2e_support as e2e  # noqa: E402
from needs import run_unittests  # noqa: E402
from pixbuf_loaders import write_loader_list  # noqa: E402

BUILD = None
TUMBLERD = "/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd"
THUMBNAILER_BUS = "org.freedesktop.thumbnails.Thumbnailer1"
THUMBNAILER_PATH = "/org/freedesktop/thumbnails/Thumbnailer1"
OTHER_TUMBLER_PLUGINS = ("JPEGThumbnailer", "RawThumbnailer", "PixbufThumbnailer",
                         "CoverThumbnailer", "FfmpegThumbnailer", "GstThumbnailer",
                         "FontThumbnailer", "PopplerThumbnailer", "OdfThumbnailer",
                         "EpubThumbnailer")


def rgbcolor(red, green, blue, alpha):
    return b"RGBC" + bytes([red, green, blue, alpha])


def pixel(png, x, y):
    """'#RRGGBB' of one pixel of a PNG, through ImageMagick."""
    out = subprocess.run(["convert", png, "-crop", f"1x1+{x}+{y}", "+repage", "-depth", "8",
                          "txt:-"], check=True, capture_output=True, text=True).stdout
    return out.split()[-2][:7] if "#" in out else out


def size_of(png):
    out = subprocess.run(["identify", "-format", "%w %h", png], check=True,
                         capture_output=True, text=True).stdout
    return tuple(int(v) for v in out.split())


class InstalledCopy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="swatchwell-desktop-")
        # A prefix with a space: the entry must quote the program it names.
        cls.prefix = os.path.join(cls.root, "install prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        cls.env = dict(os.environ)
        for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"),
                          ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache")):
            cls.env[name] = os.path.join(cls.root, sub)
            os.makedirs(cls.env[name])
        cls.env["XDG_DATA_DIRS"] = os.path.join(cls.prefix, "share") + ":/usr/share"
        cls.env["GIO_USE_VFS"] = "local"
        # The tools' messages are read in one locale whatever the caller's:
        # in the C locale gio prints its quotation marks as "?".
        cls.env["LC_ALL"] = "C.UTF-8"
        # Desktop entries whose program is not on PATH are hidden.
        cls.env["PATH"] = os.path.join(cls.prefix, "bin") + ":" + os.environ["PATH"]
        cls.files = os.path.join(cls.root, "files")
        os.makedirs(cls.files)
        cls.thumbnailer = os.path.join(cls.prefix, "bin", "swatchwell-thumbnailer")

        # A colour file as a save writes it, its cp copy (no attributes), a
        # hand-written one, a link to the saved one, an SGI image named .rgb, a
        # shell script and other text that starts with "#".
        cls.saved = cls.file("FF0A00.rgb", b"#FF0A00")
        os.setxattr(cls.saved, "user.RGBCOLOR", rgbcolor(255, 10, 0, 255))
        os.setxattr(cls.saved, "user.mime_type", b"image/x-rgbcolor")
        cls.copy = os.path.join(cls.files, "copy.rgb")
        subprocess.run(["cp", cls.saved, cls.copy], check=True)
        cls.by_hand = cls.file("green.rgb", b"#00ff00\n")
        cls.link = os.path.join(cls.files, "link.rgb")
        os.symlink("FF0A00.rgb", cls.link)
        cls.attr_wins = cls.file("attr.rgb", b"#000000")
        os.setxattr(cls.attr_wins, "user.RGBCOLOR", rgbcolor(1, 2, 3, 0))
        cls.sgi = os.path.join(cls.files, "image.rgb")
        subprocess.run(["convert", "-size", "4x4", "xc:red", "sgi:" + cls.sgi], check=True)
        cls.script = cls.file("build", b"#!/bin/sh\necho built\n")
        os.chmod(cls.script, 0o755)
        cls.script_sh = cls.file("run.sh", b"#!/bin/sh\necho ran\n")
        cls.comment = cls.file("notes", b"# shopping\nmilk\n")
        cls.define = cls.file("defs.rgb", b"#define RED 1\n")
        cls.fifo = os.path.join(cls.files, "fifo.rgb")
        os.mkfifo(cls.fifo)
        cls.folder = os.path.join(cls.files, "folder.rgb")
        os.mkdir(cls.folder)
        os.setxattr(cls.folder, "user.RGBCOLOR", rgbcolor(255, 10, 0, 255))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    @classmethod
    def file(cls, name, content):
        path = os.path.join(cls.files, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def link_to(self, target):
        link = os.path.join(self.root, "link-to-" + os.path.basename(target))
        if not os.path.lexists(link):
            os.symlink(target, link)
        return link

    def run_thumbnailer(self, *args):
        return subprocess.run([self.thumbnailer, *args], capture_output=True, text=True,
                              timeout=10, env=self.env)

    def test_thumbnailer_entry(self):
        entry = os.path.join(self.prefix, "share", "thumbnailers", "swatchwell.thumbnailer")
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(entry)
        self.assertEqual(parser.sections(), ["Thumbnailer Entry"])
        keys = parser["Thumbnailer Entry"]
        self.assertEqual(set(keys), {"TryExec", "Exec", "MimeType"})
        self.assertEqual(keys["TryExec"], self.thumbnailer)
        self.assertTrue(os.access(keys["TryExec"], os.X_OK))
        argv = shlex.split(keys["Exec"])
        self.assertEqual(argv[0], self.thumbnailer)
        self.assertEqual(argv[1:], ["-s", "%s", "%i", "%o"])
        self.assertIn("image/x-rgbcolor", keys["MimeType"].split(";"))
        self.assertTrue(keys["MimeType"].endswith(";"))

    def test_thumbnails_of_colour_files(self):
        cases = [
            ("saved", self.saved, "#FF0A00"),
            ("cp copy", self.copy, "#FF0A00"),
            ("written by hand", self.by_hand, "#00FF00"),
            ("link", self.link, "#FF0A00"),
            ("URI", "file://" + self.link.replace("link.rgb", "link%2Ergb"), "#FF0A00"),
            ("attribute over content", self.attr_wins, "#010203"),
        ]
        for what, source, colour in cases:
            with self.subTest(what):
                out = os.path.join(self.root, what.replace(" ", "_") + ".png")
                done = self.run_thumbnailer("-s", "48", source, out)
                self.assertEqual(done.returncode, 0, done.stdout)
                self.assertEqual(size_of(out), (48, 48))
                for x, y in ((0, 0), (24, 24), (47, 47)):
                    self.assertEqual(pixel(out, x, y), colour)

    def test_no_thumbnail_for_other_files(self):
        for what, source in (("SGI image", self.sgi), ("shell script", self.script),
                             ("#define", self.define), ("FIFO", self.fifo),
                             ("missing", os.path.join(self.files, "none.rgb")),
                             ("directory", self.files),
                             ("directory with RGBCOLOR", self.folder),
                             ("link to that directory", self.link_to(self.folder))):
            with self.subTest(what):
                out = os.path.join(self.root, "not.png")
                done = self.run_thumbnailer("-s", "128", source, out)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout,
                                 f"swatchwell-thumbnailer: '{source}' is not a colour file\n")
                self.assertFalse(os.path.exists(out))
        # An escaped NUL would cut the path short at a file that exists.
        for what, uri in (("escaped NUL", "file://" + self.saved + "%00x"),
                          ("bad escape", "file://" + self.saved + "%G0"),
                          ("other host", "file://elsewhere.invalid" + self.saved)):
            with self.subTest(what):
                out = os.path.join(self.root, "not.png")
                done = self.run_thumbnailer("-s", "128", uri, out)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout,
                                 f"swatchwell-thumbnailer: '{uri}' is not a local file\n")
                self.assertFalse(os.path.exists(out))
        for args in ((), ("-s", "0", self.saved, "x.png"), ("-s", "1025", self.saved, "x.png"),
                     ("-s", "12px", self.saved, "x.png"), ("-x", "12", self.saved, "x.png")):
            with self.subTest(args=args):
                done = self.run_thumbnailer(*args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertIn("\nusage: swatchwell-thumbnailer", done.stderr)

    def test_gdk_pixbuf_reads_colour_files(self):
        """What pcmanfm and image viewers see, through our loader beside the system's."""
        ours = glob.glob(os.path.join(self.prefix, "lib", "**", "gdk-pixbuf-2.0", "2.10.0",
                                      "loaders", "libpixbufloader-swatchwell-colour.so"),
                         recursive=True)
        self.assertEqual(len(ours), 1, "the loader is installed once under the prefix")
        loaders = os.path.join(self.root, "loaders.cache")
        write_loader_list(loaders, ours[0])
        env = dict(self.env, GDK_PIXBUF_MODULE_FILE=loaders)
        xbm = os.path.join(self.files, "plain.xbm")
        subprocess.run(["convert", "-size", "4x4", "xc:black", "xbm:" + xbm], check=True)
        longer = self.file("longer.rgb", b"#FF0A00 and more")

        def read(path):
            out = os.path.join(self.root, "pixbuf.png")
            if os.path.exists(out):
                os.remove(out)
            done = subprocess.run(["gdk-pixbuf-thumbnailer", "-s", "64", path, out], env=env,
                                  capture_output=True, text=True, timeout=20)
            return pixel(out, 10, 10) if done.returncode == 0 else None

        # Only the content is read: the loader sees a stream, not the file.
        for what, path, colour in (("saved", self.saved, "#FF0A00"),
                                   ("written by hand", self.by_hand, "#00FF00"),
                                   ("link", self.link, "#FF0A00"),
                                   ("attribute and other content", self.attr_wins, "#000000"),
                                   ("longer than a colour", longer, None),
                                   ("shell script", self.script, None),
                                   ("#define", self.define, None),
                                   ("comment", self.comment, None),
                                   ("an XBM image, still its own loader's", xbm, "#000000")):
            with self.subTest(what):
                self.assertEqual(read(path), colour)

    def test_output_is_written_in_place_and_never_through_a_link(self):
        # tumbler reads the file it made through its own descriptor.
        out = self.file("made-by-caller.png", b"")
        with open(out, "rb") as held:
            self.assertEqual(self.run_thumbnailer("-s", "8", self.saved, out).returncode, 0)
            self.assertEqual(held.read(8), b"\x89PNG\r\n\x1a\n")
        target = self.file("precious", b"keep")
        planted = os.path.join(self.root, "planted.png")
        os.symlink(target, planted)
        done = self.run_thumbnailer("-s", "8", self.saved, planted)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, f"swatchwell-thumbnailer: cannot write '{planted}'\n")
        self.assertTrue(os.path.islink(planted))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"keep")

    def test_the_installed_program_saves_into_pictures_not_bin(self):
        """Also as root, who may write into the prefix's bin directory."""
        exe = os.path.join(self.prefix, "bin", "swatchwell")
        with e2e.xh.Session() as session, e2e.evidence(session, "installed_copy"):
            app = e2e.App(session, exe)
            app.window()
            app.click(e2e.RED_CELL)
            app.wait_for_pixel(e2e.CAPTION, "#FF0000")
            app.click(e2e.SAVE_BUTTON)
            saved = os.path.join(session.env["HOME"], "Pictures", "Swatchwell", "FF0000.rgb")
            e2e.wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 7,
                           what="FF0000.rgb saved in Pictures")
            app.wait_for_output(f"FileToSave: '{saved}'")
            self.assertEqual(app.close(), 0)
        self.assertEqual([f for f in os.listdir(os.path.dirname(exe)) if f.endswith(".rgb")], [])

    def content_type(self, path):
        out = subprocess.run(["gio", "info", "-a", "standard::content-type", path], check=True,
                             capture_output=True, text=True, env=self.env).stdout
        return out.split("standard::content-type:")[1].strip()

    def test_types_by_content(self):
        cases = [
            (self.saved, "image/x-rgbcolor"),
            (self.copy, "image/x-rgbcolor"),
            (self.by_hand, "image/x-rgbcolor"),
            (self.link, "image/x-rgbcolor"),
            (self.sgi, "image/x-rgb"),
            (self.define, "image/x-rgb"),
            (self.script, "application/x-shellscript"),
            (self.script_sh, "application/x-shellscript"),
            (self.comment, "text/plain"),
        ]
        for path, expected in cases:
            with self.subTest(os.path.basename(path)):
                self.assertEqual(self.content_type(path), expected)

    def test_colour_files_open_with_swatchwell(self):
        out = subprocess.run(["gio", "mime", "image/x-rgbcolor"], check=True,
                             capture_output=True, text=True, env=self.env).stdout
        self.assertIn("Default application for “image/x-rgbcolor”: swatchwell.desktop", out)

    def test_tumbler_makes_the_thumbnail(self):
        if not os.access(TUMBLERD, os.X_OK) or "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            self.skipTest("needs tumblerd and a session bus (run under dbus-run-session)")
        # Activation by the bus would start tumblerd without our directories.
        subprocess.run(["dbus-update-activation-environment", "XDG_DATA_DIRS", "XDG_DATA_HOME",
                        "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "HOME"], check=True, env=self.env)
        # Only the entry-driven thumbnailer: the others load GStreamer, whose
        # first registry scan takes more than half a minute on a busy machine.
        rc = os.path.join(self.env["XDG_CONFIG_HOME"], "tumbler", "tumbler.rc")
        os.makedirs(os.path.dirname(rc), exist_ok=True)
        with open(rc, "w") as f:
            for plugin in OTHER_TUMBLER_PLUGINS:
                f.write(f"[{plugin}]\nDisabled=true\n\n")
        log = open(os.path.join(self.root, "tumblerd.log"), "w")
        tumblerd = subprocess.Popen([TUMBLERD], env=self.env, stdout=log, stderr=log)
        try:
            waited = subprocess.run(["gdbus", "wait", "--session", "--timeout", "30",
                                     THUMBNAILER_BUS], env=self.env)
            if waited.returncode != 0:
                log.flush()
                with open(log.name) as f:
                    self.fail(f"tumblerd never took {THUMBNAILER_BUS}; it said:\n{f.read()}")
            supported = self.call("GetSupported")
            self.assertIn("image/x-rgbcolor", supported)
            for what, path, colour in (("saved", self.saved, "#FF0A00"),
                                       ("cp copy", self.copy, "#FF0A00"),
                                       ("written by hand", self.by_hand, "#00FF00")):
                with self.subTest(what):
                    uri = "file://" + path
                    self.call("Queue", f"['{uri}']", "['image/x-rgbcolor']", "normal",
                              "default", "0")
                    thumb = os.path.join(self.env["XDG_CACHE_HOME"], "thumbnails", "normal",
                                         hashlib.md5(uri.encode()).hexdigest() + ".png")
                    if not self.wait_for_png(thumb):
                        log.flush()
                        with open(log.name) as f:
                            self.fail(f"no thumbnail {thumb}; tumblerd said:\n{f.read()}")
                    self.assertEqual(size_of(thumb), (128, 128))
                    self.assertEqual(pixel(thumb, 64, 64), colour)
        finally:
            tumblerd.terminate()
            try:
                tumblerd.wait(timeout=10)
            except subprocess.TimeoutExpired:
                tumblerd.kill()
                tumblerd.wait()
            log.close()

    @staticmethod
    def wait_for_png(path, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if os.path.exists(path) and subprocess.run(
                    ["identify", path], capture_output=True).returncode == 0:
                return True
            time.sleep(0.05)
        return False

    def call(self, method, *args):
        return subprocess.run(["gdbus", "call", "--session", "--dest", THUMBNAILER_BUS,
                               "--object-path", THUMBNAILER_PATH, "--method",
                               f"{THUMBNAILER_BUS}.{method}", *args], check=True,
                              capture_output=True, text=True, env=self.env,
                              timeout=20).stdout


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.exit(f"usage: {sys.argv[0]} BUILD_DIR [unittest options]")
    BUILD = os.path.abspath(sys.argv[1])
    sys.exit(run_unittests([sys.argv[0]] + sys.argv[2:]))
