#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: wine-arm64.sh PROGRAM [ARG...]   run a Windows program for 64-bit ARM
#        wine-arm64.sh --server [ARG...]  the prefix's Wine server (wineserver)
# The emulator of a Windows build for 64-bit ARM: Debian's arm64 Wine, in the
# prefix WINEPREFIX. It runs as its copy beside a root that wine-root.sh made,
# in fs: the unprivileged user that runs the program can reach it there, and
# maybe not in the tree. Wine's programs are arm64 Linux programs, which the
# kernel hands to qemu-aarch64 through binfmt_misc; they name the root's
# loader, and find the root's libraries through LD_LIBRARY_PATH. Not qemu's
# QEMU_LD_PREFIX, which would show the root's / in place of this machine's to
# Wine: then it finds no drive for a directory outside C:, and cannot spell one
# whose name is not UTF-8. So no chroot, no privilege, and the files the
# program sees are this machine's. As wine does, it says what is wrong on its
# standard error, starting "wine-arm64.sh:", and exits 125.

set -eu

say() {
    echo "wine-arm64.sh: $*" >&2
    exit 125
}
[ $# -ge 1 ] || say "usage: wine-arm64.sh PROGRAM [ARG...] | wine-arm64.sh --server [ARG...]"
[ -n "${WINEPREFIX:-}" ] || say "WINEPREFIX is not set"
here=$(cd "$(dirname "$0")" && pwd)
root=$here/fs
[ -x "$root/usr/lib/wine/wine64" ] ||
    say "there is no arm64 Wine in $root: run the copy of this script that tests/cases/wine-root.sh puts beside a root"
# shellcheck source=binfmt.sh
. "$here/binfmt.sh"
[ -n "$(arm64_handlers)" ] ||
    say "the kernel has no binfmt_misc handler for arm64 programs: as root, tests/cases/wine-root.sh registers one"

export LD_LIBRARY_PATH="$root/lib/aarch64-linux-gnu:$root/usr/lib/aarch64-linux-gnu"
if [ "$1" = --server ]; then
    shift
    exec "$root/usr/lib/wine/wineserver64" "$@"
fi
exec "$root/usr/lib/wine/wine64" "$@"
