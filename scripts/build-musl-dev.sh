#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Builds Debian's musl-dev for ARCH, a Debian architecture, from Debian's musl
# source package in SOURCE-DIR (its .dsc and the files that the .dsc names),
# and puts the .deb in OUT-DIR. Run by cmake/musl-source.cmake, which checks
# every file against cmake/musl-dev.lock, before and after.
#
# usage: sh scripts/build-musl-dev.sh ARCH SOURCE-DIR OUT-DIR
#
# The same source and tools give the same .deb, bit for bit: the build runs
# in a fresh directory of its own, with an empty environment but PATH, a HOME of
# its own (no user's dpkg settings), LC_ALL=C, TZ=UTC, umask 022, and
# SOURCE_DATE_EPOCH from the source's changelog, as dpkg-buildpackage would
# take it (not the caller's, which is testfile's own time). It needs the
# cross compiler ARCH's GNU triple names, debhelper and dpkg-dev.

set -eu
[ $# -eq 3 ] || { echo "usage: sh scripts/build-musl-dev.sh ARCH SOURCE-DIR OUT-DIR" >&2; exit 2; }
arch=$1 source=$2 out=$3

set -- "$source"/*.dsc
{ [ $# -eq 1 ] && [ -f "$1" ]; } || { echo "build-musl-dev.sh: $source must hold one .dsc" >&2; exit 1; }
dsc=$1

umask 022
work=$(mktemp -d "${TMPDIR:-/tmp}/testfile-musl-dev.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
# musl's makefiles cannot build in a directory whose path holds a space.
case $work in
*[[:space:]]*) echo "build-musl-dev.sh: $work holds a space, which musl's build cannot take: name another TMPDIR" >&2; exit 1 ;;
esac

dpkg-source -x "$dsc" "$work/musl" >"$work/unpack.log" 2>&1 ||
    { cat "$work/unpack.log" >&2; echo "build-musl-dev.sh: dpkg-source -x $dsc failed" >&2; exit 1; }
cd "$work/musl"
epoch=$(dpkg-parsechangelog -STimestamp)
mkdir "$work/home" "$work/tmp"
env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH="$epoch" \
    dpkg-buildpackage -a "$arch" -B -us -uc -d -Jauto >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    echo "build-musl-dev.sh: dpkg-buildpackage -a $arch failed (the end of its log is above)" >&2
    exit 1
}
set -- "$work"/musl-dev_*_"$arch".deb
[ -f "$1" ] || { echo "build-musl-dev.sh: dpkg-buildpackage made no musl-dev for $arch" >&2; exit 1; }
mv "$1" "$out/"
