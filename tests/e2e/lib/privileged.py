#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs a test that needs root, for an ordinary user inside a user namespace.

    privileged.py mount|users -- COMMAND [ARGS...]

As root, COMMAND runs as it is. Otherwise it runs as root of a new user namespace
(unshare), which gives it what the test needs without any real privilege:

- mount: a mount namespace of its own, in which it may mount a tmpfs or a ramfs;
- users: a second uid and gid (65534) besides its own, taken from the user's
  subordinate ranges in /etc/subuid and /etc/subgid through newuidmap and newgidmap.

Where the machine gives an ordinary user no such namespace (user namespaces turned
off, as in many containers and build chroots, or no subordinate range for the user)
the test cannot run: that is printed as a "NOT APPLICABLE:" line with the reason and
the exit status is SKIP (77). scripts/ctest_no_skips.py tells such a test from a
skipped one. A program that is missing (unshare, newuidmap) is a skip, as for any
other test, and so fails `make test`.
"""

import os
import pwd
import shutil
import subprocess
import sys

SKIP = 77

UNSHARE = {
    "mount": ["unshare", "--user", "--map-root-user", "--mount"],
    "users": ["unshare", "--user", "--map-root-user", "--map-auto"],
}
WHAT = {
    "mount": "mounting a file system of its own",
    "users": "acting as a second user",
}


def has_range(path, user, uid):
    """Whether /etc/subuid or /etc/subgid gives `user` a range of at least 65536 ids."""
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except OSError:
        return False
    for line in lines:
        fields = line.split(":")
        if len(fields) == 3 and fields[0] in (user, str(uid)) and fields[2].isdigit():
            if int(fields[2]) >= 65536:
                return True
    return False


def unavailable(kind):
    """Why an ordinary user cannot have the namespace here (None when it can), or
    the missing program's name as a SKIP line."""
    programs = ["unshare"] + (["newuidmap", "newgidmap"] if kind == "users" else [])
    absent = [p for p in programs if shutil.which(p) is None]
    if absent:
        return ("SKIP: not installed: " + ", ".join(absent) +
                " (scripts/install-deps.sh test installs them)")
    if kind == "users":
        uid = os.getuid()
        try:
            user = pwd.getpwuid(uid).pw_name
        except KeyError:
            user = str(uid)
        for path in ("/etc/subuid", "/etc/subgid"):
            if not has_range(path, user, uid):
                return (f"NOT APPLICABLE: {WHAT[kind]} needs root, or a range of 65536 ids "
                        f"for {user} in {path}")
    probe = subprocess.run(UNSHARE[kind] + ["true"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True)
    if probe.returncode != 0:
        reason = probe.stderr.strip().splitlines()[-1] if probe.stderr.strip() else \
            f"unshare exited with {probe.returncode}"
        return (f"NOT APPLICABLE: {WHAT[kind]} needs root, or a user namespace, which this "
                f"machine refuses an ordinary user ({reason})")
    return None


def main(argv):
    if len(argv) < 3 or argv[0] not in UNSHARE or argv[1] != "--":
        sys.exit(__doc__)
    kind, command = argv[0], argv[2:]
    if os.geteuid() == 0:
        os.execvp(command[0], command)
    why = unavailable(kind)
    if why:
        print(why, flush=True)
        return SKIP
    os.execvp(UNSHARE[kind][0], UNSHARE[kind] + ["--", *command])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
