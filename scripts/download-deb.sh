#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Downloads one Debian package, at the version named, with apt-get into DIR. As
# root, apt drops to its own user (_apt) for the download only when that user
# may write where the file goes. So the download happens in a fresh directory
# that _apt owns, and a run that apt would make as root is refused rather
# than let through.
#
# usage: sh scripts/download-deb.sh PACKAGE:ARCH=VERSION DIR
#
# Exits 0 with the .deb in DIR; otherwise 1, with apt's reason on standard
# error, first saying what kind of failure it is: the archive could not be
# reached, or it does not serve that version.

set -eu
[ $# -eq 2 ] || { echo "usage: sh scripts/download-deb.sh PACKAGE:ARCH=VERSION DIR" >&2; exit 2; }
want=$1 dir=$2

# The download's own directory sits in DIR, in the build tree, where a run
# killed at any moment leaves nothing outside it. As root, apt's user must
# reach it there; when DIR is closed to that user (a tree under a home of mode
# 700), it sits in TMPDIR, removed however this script ends but by SIGKILL.
workdir=$(mktemp -d "$dir/testfile-download.XXXXXX")
trap 'rm -rf "$workdir"' EXIT
trap 'exit 1' HUP INT TERM PIPE
# apt_can_write: apt's user _apt, which it owns, may write in workdir.
apt_can_write() {
    chown _apt "$workdir" || { echo "cannot hand $workdir to apt's user _apt" >&2; exit 1; }
    setpriv --reuid=_apt --regid="$(id -g _apt)" --clear-groups test -w "$workdir"
}
if [ "$(id -u)" -eq 0 ] && ! apt_can_write; then
    rm -rf "$workdir"
    workdir=$(mktemp -d "${TMPDIR:-/tmp}/testfile-download.XXXXXX")
    apt_can_write || {
        echo "apt-get would download $want as root: its user _apt cannot reach $workdir (is ${TMPDIR:-/tmp} or a directory above it closed to other users? name another TMPDIR)" >&2
        exit 1
    }
fi
status=0
said=$(cd "$workdir" && apt-get -q download "$want" 2>&1) || status=$?
case $said in
*unsandboxed*)
    printf '%s\n%s\n' "apt-get downloaded $want as root, not as its user _apt, which cannot reach $workdir: refusing it" "$said" >&2
    exit 1
    ;;
esac
if [ "$status" -ne 0 ]; then
    case $said in
    *"Could not resolve"* | *"Temporary failure resolving"* | *"Failed to fetch"* | *"Could not connect"* | *"Unable to connect"*)
        printf '%s\n%s\n' "the package archive could not be reached to download $want:" "$said" >&2 ;;
    *)
        printf '%s\n%s\n' "apt does not offer $want (is the architecture known to dpkg and apt-get update run? does the archive still serve that version?):" "$said" >&2 ;;
    esac
    exit 1
fi
set -- "$workdir"/*.deb
[ -f "$1" ] || { printf '%s\n%s\n' "apt-get download $want left no .deb:" "$said" >&2; exit 1; }
mv "$@" "$dir/"
