#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs, as root, the tests whose outcome depends on who runs them once more as
# an ordinary user: a clone of this repository's HEAD, built and tested by an
# account of its own (made with useradd, as a new contributor's would be, and
# removed again). That is every unit test (modes, owners and umasks mean
# something else to root; the *_as_root tests go through a user namespace)
# and the end-to-end tests that start their programs differently for root;
# and the package built as a packager does, its unit tests on.
# Usage: scripts/test-as-user.sh [USER]   (default swatchwell-ci)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
user=${1:-swatchwell-ci}
jobs=${JOBS:-$(nproc)}
if [ "$(id -u)" -ne 0 ]; then
    echo "test-as-user: run as root (it makes the account and runs the tests through runuser)"
    exit 2
fi

made=
if ! id -u "$user" >/dev/null 2>&1; then
    useradd -m "$user"
    made=1
fi
home=$(getent passwd "$user" | cut -d: -f6)
tree="$home/swatchwell"
cleanup() {
    rm -rf "$tree"
    if [ -n "$made" ]; then
        userdel -r "$user" 2>/dev/null || true
    fi
}
trap cleanup EXIT

rm -rf "$tree"
git clone -q "$root" "$tree"
chown -R "$user:" "$tree"
echo "test-as-user: as $user in $tree"
runuser -u "$user" -- env -C "$tree" bash -euo pipefail -c '
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DSWATCHWELL_WERROR=ON >/dev/null
    cmake --build build -j "$1" >/dev/null
    python3 scripts/ctest_no_skips.py --test-dir build --output-on-failure -j "$1" \
        -LE "e2e|packaging"
    python3 scripts/ctest_no_skips.py --test-dir build --output-on-failure -j "$1" \
        -R "^(e2e_(wayland_pick|colour_files|single_launch|hostile_files)|packaging_deb)$"
' test-as-user "$jobs"
