# SPDX-License-Identifier: MIT
"""A GdkPixbuf loader list: the system's loaders and ours, for GDK_PIXBUF_MODULE_FILE."""

import glob
import os
import subprocess


def _variable(name):
    return subprocess.run(["pkg-config", "--variable=" + name, "gdk-pixbuf-2.0"], check=True,
                          capture_output=True, text=True).stdout.strip()


def write_loader_list(path, extra_loader):
    """Writes to `path` the list of the system's loaders with `extra_loader` added."""
    system = sorted(glob.glob(os.path.join(_variable("gdk_pixbuf_moduledir"), "*.so")))
    listing = subprocess.run([_variable("gdk_pixbuf_query_loaders"), *system, extra_loader],
                             check=True, capture_output=True, text=True).stdout
    with open(path, "w") as f:
        f.write(listing)
