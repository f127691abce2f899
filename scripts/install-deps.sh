#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs and that are missing.
# Usage: scripts/install-deps.sh [run|test|bench|fuzz]...   (default: test)
set -euo pipefail

run_pkgs=(g++ cmake make pkg-config python3 libxcb1-dev libxcb-shm0-dev
          libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libcairo2-dev libfontconfig-dev
          fonts-dejavu-core x11-common shared-mime-info desktop-file-utils libexpat1-dev
          libgdk-pixbuf-2.0-dev)
test_pkgs=("${run_pkgs[@]}" libgtest-dev attr xvfb xdotool x11-utils x11-xserver-utils imagemagick
           zenity pcmanfm openbox dbus-bin dbus-x11 dbus-daemon libglib2.0-bin tumbler xclip yad
           libgdk-pixbuf2.0-bin)
bench_pkgs=("${test_pkgs[@]}" libbenchmark-dev x11-apps xcolorsel libx11-dev libfreetype-dev gcc)
fuzz_pkgs=("${test_pkgs[@]}" clang libclang-rt-14-dev)

wanted=()
[ $# -eq 0 ] && set -- test
for group in "$@"; do
    case "$group" in
        run) wanted+=("${run_pkgs[@]}") ;;
        test) wanted+=("${test_pkgs[@]}") ;;
        bench) wanted+=("${bench_pkgs[@]}") ;;
        fuzz) wanted+=("${fuzz_pkgs[@]}") ;;
        *) echo "install-deps: unknown group '$group' (run, test, bench, fuzz)"; exit 2 ;;
    esac
done

missing=()
for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: cannot install packages: not root and no sudo. Please install: ${missing[*]}"
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
