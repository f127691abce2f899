# SPDX-License-Identifier: MIT
"""What a distribution ships: the Debian package, built from a clean copy of the
tree with its unit tests, built again without them to the same bytes, its lintian
report and its unpacked programs; the AppStream
metainfo, the menu entry and the manual pages as the desktop's own
validators read them; the version agreeing everywhere.

Usage: packaging.py SOURCE_DIR [unittest options]
Exits 77 (skipped) naming the program that is missing.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = None
SKIP = 77
RESOURCES = "resources"
METAINFO = "io.github.swatchwell.Swatchwell.metainfo.xml"
MAN_PAGES = ("swatchwell.1", "swatchwell-thumbnailer.1")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kwargs)


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(swatchwell VERSION ([0-9.]+)", f.read()).group(1)


class Version(unittest.TestCase):
    def test_changelog_agrees_with_cmake(self):
        changelog = run("dpkg-parsechangelog", "-l", os.path.join(SOURCE, "debian", "changelog"),
                        "-SVersion", check=True).stdout.strip()
        self.assertEqual(changelog, project_version())

    def test_metainfo_and_man_pages_name_the_release(self):
        version = project_version()
        with open(os.path.join(SOURCE, RESOURCES, "desktop", METAINFO)) as f:
            releases = re.findall(r'<release version="([^"]+)"', f.read())
        self.assertEqual(releases[0], version, "the newest release comes first")
        for page in MAN_PAGES:
            with open(os.path.join(SOURCE, RESOURCES, "man", page)) as f:
                self.assertIn(f'"Swatchwell {version}"', f.readlines()[1])


class DesktopValidators(unittest.TestCase):
    def test_metainfo(self):
        done = run("appstreamcli", "validate", "--no-net", "--explain",
                   os.path.join(SOURCE, RESOURCES, "desktop", METAINFO))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_desktop_entry(self):
        entry = os.path.join(SOURCE, RESOURCES, "desktop", "swatchwell.desktop")
        done = run("desktop-file-validate", entry)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))
        with open(entry) as f:
            keywords = [line for line in f if line.startswith("Keywords=")]
        self.assertEqual(len(keywords), 1)
        self.assertIn("colour;", keywords[0])

    def test_man_pages(self):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        for page in MAN_PAGES:
            with self.subTest(page):
                done = run("man", "--warnings", "-l", os.path.join(SOURCE, RESOURCES, "man", page),
                           env=env)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(done.stderr, "")
                for section in ("SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS"):
                    self.assertRegex(done.stdout, rf"\n{section}\n")


def build_package(out, options):
    """The package built by scripts/build-deb.sh into `out` with DEB_BUILD_OPTIONS
    `options`; its path."""
    env = dict(os.environ, DEB_BUILD_OPTIONS=options)
    built = subprocess.run([os.path.join(SOURCE, "scripts", "build-deb.sh"), out],
                           env=env, capture_output=True, text=True, timeout=1800)
    if built.returncode != 0:
        sys.stdout.write(built.stdout[-20000:] + built.stderr[-5000:])
        raise AssertionError(f"build-deb.sh ({options}) failed with {built.returncode}")
    arch = run("dpkg", "--print-architecture", check=True).stdout.strip()
    return os.path.join(out, f"swatchwell_{project_version()}_{arch}.deb")


class Package(unittest.TestCase):
    """One package build, as a packager makes it (its unit tests on, run as the user
    this suite runs as), for every check below."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="swatchwell-package-")
        cls.options = os.environ.get("DEB_BUILD_OPTIONS", "parallel=4")
        cls.deb = build_package(cls.scratch, cls.options)
        cls.root = os.path.join(cls.scratch, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        listing = run("dpkg-deb", "--contents", cls.deb, check=True).stdout
        # "./usr/bin/swatchwell" as "/usr/bin/swatchwell"; links as their name.
        cls.files = {line.split()[5].split(" -> ")[0][1:] for line in listing.splitlines()}
        cls.bin = os.path.join(cls.root, "usr", "bin")
        # No display: the options are answered before one is looked for.
        cls.env = {"PATH": "/usr/bin:/bin", "HOME": os.path.join(cls.scratch, "home"),
                   "LC_ALL": "C.UTF-8"}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_a_second_build_gives_the_same_bytes(self):
        # Without its tests this time: what they build and run must not reach the package.
        again = os.path.join(self.scratch, "again")
        options = " ".join(["nocheck"] + [o for o in self.options.split() if o != "nocheck"])
        deb = build_package(again, options)
        with open(self.deb, "rb") as first, open(deb, "rb") as second:
            same = first.read() == second.read()
        if not same:
            diff = run("dpkg-deb", "--contents", deb).stdout
            self.fail(f"the two builds differ ({self.options!r}, {options!r}):\n{diff}")

    def test_lintian_reports_no_error_and_no_warning(self):
        # lintian leaves a scratch file of its own in TMPDIR: ours, which goes.
        done = subprocess.run(["lintian", "--display-info", "--no-tag-display-limit", self.deb],
                              capture_output=True, text=True, timeout=600,
                              env=dict(os.environ, TMPDIR=self.scratch))
        sys.stdout.write(done.stdout)
        problems = [line for line in done.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(problems, [])
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_what_the_desktop_reads_is_in_place(self):
        multiarch = run("dpkg-architecture", "-qDEB_HOST_MULTIARCH", check=True).stdout.strip()
        expected = [
            "usr/bin/swatchwell",
            "usr/bin/swatchwell-thumbnailer",
            f"usr/lib/{multiarch}/gdk-pixbuf-2.0/2.10.0/loaders/libpixbufloader-swatchwell-colour.so",
            "usr/share/applications/swatchwell.desktop",
            "usr/share/thumbnailers/swatchwell.thumbnailer",
            "usr/share/mime/packages/swatchwell.xml",
            f"usr/share/metainfo/{METAINFO}",
            "usr/share/man/man1/swatchwell.1.gz",
            "usr/share/man/man1/swatchwell-thumbnailer.1.gz",
            "usr/share/icons/hicolor/scalable/apps/swatchwell.svg",
            "usr/share/doc/swatchwell/copyright",
        ] + [f"usr/share/icons/hicolor/{s}x{s}/apps/swatchwell.png" for s in ICON_SIZES]
        for path in expected:
            self.assertIn("/" + path, self.files)
        for size in ICON_SIZES:
            png = os.path.join(self.root, f"usr/share/icons/hicolor/{size}x{size}/apps/swatchwell.png")
            self.assertEqual(run("identify", "-format", "%w %h", png).stdout, f"{size} {size}")
        with open(os.path.join(self.root, "usr/share/thumbnailers/swatchwell.thumbnailer")) as f:
            self.assertIn("Exec=/usr/bin/swatchwell-thumbnailer -s %s %i %o\n", f.read())
        # The loader list is refreshed by GdkPixbuf's own trigger on the loader
        # directory: the package brings no maintainer script for it.
        control = os.path.join(self.scratch, "control")
        subprocess.run(["dpkg-deb", "-e", self.deb, control], check=True)
        self.assertEqual(sorted(set(os.listdir(control)) - {"control", "md5sums"}), [])

    def test_unpacked_programs(self):
        swatchwell = os.path.join(self.bin, "swatchwell")
        thumbnailer = os.path.join(self.bin, "swatchwell-thumbnailer")
        version = project_version()
        cases = [
            ([swatchwell, "--version"], 0,
             f"Swatchwell {version}\nSwatch R4.5, Builder for 'x-rgbcolor'\n"),
            ([swatchwell, "--help"], 0, "Usage: swatchwell [OPTION]... [FILE]...\n"),
            ([swatchwell, "--bogus"], 2, ""),
            ([thumbnailer, "--version"], 0, f"swatchwell-thumbnailer (Swatchwell) {version}\n"),
            ([thumbnailer, "--help"], 0, "usage: swatchwell-thumbnailer -s SIZE INPUT OUTPUT"),
        ]
        for argv, status, start in cases:
            with self.subTest(argv[1:]):
                done = run(*argv, env=self.env)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertTrue(done.stdout.startswith(start), done.stdout)
                if status == 2:
                    self.assertIn("unknown option '--bogus'", done.stderr)

        colour = os.path.join(self.scratch, "FF0A00.rgb")
        with open(colour, "w") as f:
            f.write("#FF0A00")
        png = os.path.join(self.scratch, "thumb.png")
        done = run(thumbnailer, "-s", "8", colour, png, env=self.env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        out = run("convert", png, "-crop", "1x1+4+4", "-depth", "8", "txt:-").stdout
        self.assertIn("#FF0A00", out)

    def test_unpacked_loader_reads_colour_files(self):
        loader = glob.glob(os.path.join(self.root, "usr/lib/*/gdk-pixbuf-2.0/2.10.0/loaders/*.so"))
        self.assertEqual(len(loader), 1)
        query = run("pkg-config", "--variable=gdk_pixbuf_query_loaders", "gdk-pixbuf-2.0").stdout
        done = run(query.strip(), loader[0])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn('"image/x-rgbcolor"', done.stdout)


NEEDS = {
    "Version": ["dpkg-parsechangelog"],
    "DesktopValidators": ["appstreamcli", "desktop-file-validate", "man"],
    "Package": ["dpkg-buildpackage", "dh", "fakeroot", "lintian", "dpkg-deb", "identify",
                "convert", "pkg-config"],
}


def main():
    global SOURCE
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} SOURCE_DIR [unittest options]")
    SOURCE = sys.argv.pop(1)
    names = [a.split(".")[0] for a in sys.argv[1:] if not a.startswith("-")] or list(NEEDS)
    missing = sorted({p for n in names for p in NEEDS.get(n, []) if shutil.which(p) is None})
    if missing:
        print("skipped: missing " + ", ".join(missing) + " (scripts/install-deps.sh test)")
        sys.exit(SKIP)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
