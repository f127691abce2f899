#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs and that are missing.
# Usage: scripts/install-deps.sh [run|deb|test|bench|fuzz]...   (default: test)
set -euo pipefail

run_pkgs=(g++ cmake make pkg-config python3 libxcb1-dev libxcb-randr0-dev libxcb-shm0-dev
          libxcb-xkb-dev libxcb-cursor-dev libxkbcommon-dev libxkbcommon-x11-dev libcairo2-dev
          libfontconfig-dev
          fonts-dejavu-core x11-common shared-mime-info desktop-file-utils libexpat1-dev
          libgdk-pixbuf-2.0-dev librsvg2-bin libdbus-1-dev xdg-utils)
# What dpkg-buildpackage needs beside the build itself (debian/control holds
# the package's Build-Depends, all of them in the groups here).
deb_pkgs=("${run_pkgs[@]}" debhelper dpkg-dev fakeroot pkgconf libgtest-dev attr)
test_pkgs=("${deb_pkgs[@]}" lintian appstream man-db groff xvfb xdotool x11-utils x11-xserver-utils imagemagick git
           zenity pcmanfm openbox dbus-bin dbus-x11 dbus-daemon libglib2.0-bin tumbler xclip yad
           libgdk-pixbuf2.0-bin x11-xkb-utils python3-xlib wmctrl devscripts
           x11-apps python3-dbus python3-gi clang-format xkb-data adwaita-icon-theme
           sway xwayland xdg-desktop-portal xdg-desktop-portal-wlr grim slurp pipewire wireplumber
           swaybg at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca speech-dispatcher uidmap)
bench_pkgs=("${test_pkgs[@]}" libbenchmark-dev x11-apps xcolorsel libx11-dev libfreetype-dev gcc)
fuzz_pkgs=("${test_pkgs[@]}" clang libclang-rt-14-dev)
# Installed without what they recommend: of devscripts only hardening-check
# is used, and its recommendations (keyrings, packaging tools) are large.
lean_pkgs=(devscripts)

wanted=()
[ $# -eq 0 ] && set -- test
for group in "$@"; do
    case "$group" in
        run) wanted+=("${run_pkgs[@]}") ;;
        deb) wanted+=("${deb_pkgs[@]}") ;;
        test) wanted+=("${test_pkgs[@]}") ;;
        bench) wanted+=("${bench_pkgs[@]}") ;;
        fuzz) wanted+=("${fuzz_pkgs[@]}") ;;
        *) echo "install-deps: unknown group '$group' (run, deb, test, bench, fuzz)"; exit 2 ;;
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
plain=() lean=()
for pkg in "${missing[@]}"; do
    if printf '%s\n' "${lean_pkgs[@]}" | grep -qx "$pkg"; then lean+=("$pkg"); else plain+=("$pkg"); fi
done
[ ${#plain[@]} -eq 0 ] || "${as_root[@]}" apt-get install -y -qq "${plain[@]}"
[ ${#lean[@]} -eq 0 ] || "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${lean[@]}"
