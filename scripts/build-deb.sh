#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a clean copy of the working tree (tracked
# and new files, nothing git ignores: no build trees), so that nothing a
# local build left behind reaches the package.
# Usage: scripts/build-deb.sh [OUT_DIR]   (default: the repository's root)
# DEB_BUILD_OPTIONS is passed on (nocheck skips the unit tests and, unless
# DEB_BUILD_PROFILES says otherwise, their build dependencies).
set -euo pipefail
# Flags of a make (or a ctest under make) that started us would make
# debhelper build serially: DEB_BUILD_OPTIONS parallel= decides alone.
unset MAKEFLAGS MFLAGS MAKELEVEL
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root}" && cd "${1:-$root}" && pwd)

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/swatchwell-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/swatchwell-$version"
mkdir "$tree"

if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Files deleted but not yet committed are left out.
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
        done | tar --null -T - -cf -) | tar -C "$tree" -xf -
else
    tar -C "$root" --exclude='./build*' --exclude='./obj-*' --exclude='./*.deb' -cf - . |
        tar -C "$tree" -xf -
fi

# Without the tests their build dependencies are not needed either.
if [[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* ]] && [ -z "${DEB_BUILD_PROFILES+set}" ]; then
    export DEB_BUILD_PROFILES=nocheck
fi
(cd "$tree" && dpkg-buildpackage -us -uc -b)
for deb in "$scratch"/swatchwell_"$version"_*.deb; do
    cp "$deb" "$out/"
    echo "build-deb: $out/$(basename "$deb")"
done
