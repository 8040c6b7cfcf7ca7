#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: wine-root.sh create|remove DIR
# Makes, or takes away, DIR: an arm64 Debian root in DIR/fs, with a copy of
# wine-arm64.sh beside it that runs Debian's arm64 Wine from it (DIR/wine-arm64.sh
# is the emulator that the cases run), and the binfmt_misc handler that has
# the kernel start its arm64 programs with qemu-aarch64. The root holds only
# wine64 and what it needs, unpacked and not installed (mmdebstrap's extract
# variant): no package's scripts run, and nothing but Wine is run from it.
# The handler is registered only when the machine has none of its own; one
# that it had is used as it is and left there.
#
# One root serves all the builds of a run: the run makes it, names it in
# TESTFILE_WINE_ROOT, and no build then makes its own (tests/CMakeLists.txt).
# However the run that made it ends, it goes, handler and all: a watcher takes
# it away once the process that owns the run has gone (TESTFILE_WINE_OWNER, or
# the caller), as wine-prefix.sh's does the prefix. It carries this script as
# text, as the tree it came from may be gone by then.
#
# Making it needs root, which can mount binfmt_misc, register a handler and
# unpack packages as their owners; running Wine from it does not.

set -eu

usage() {
    echo "usage: wine-root.sh create|remove DIR, DIR an absolute path" >&2
    exit 2
}
# The watcher runs this again as: wine-root.sh watch DIR OWNER
case $#:${1:-} in 2:create | 2:remove | 3:watch) ;; *) usage ;; esac
case $2 in /?*) ;; *) usage ;; esac
dir=$2
# Taken first: should the owner go while the root is made, this one would be init.
owner=${3:-${TESTFILE_WINE_OWNER:-$PPID}}

if [ "$1" != watch ]; then
    here=$(cd "$(dirname "$0")" && pwd)
    # shellcheck source=binfmt.sh
    . "$here/binfmt.sh"
fi

# This root's handler, by a name of its own: each of the runs that share a
# machine takes away only its own. Runs of this project mount binfmt_misc
# where it is not, holding a lock on /run while they change it (a lock that
# leaves no file), and the last of them to go unmounts it.
handler=testfile-$(printf '%s' "$dir" | cksum | cut -d ' ' -f 1)
mounted_by_us=/run/testfile-binfmt.mounted

# register: this root's handler, unless the machine has one of its own.
register() {
    exec 7</run
    flock 7
    if ! mountpoint -q "$binfmt"; then
        mount -t binfmt_misc binfmt_misc "$binfmt"
        : >"$mounted_by_us"
    fi
    [ "$(cat "$binfmt/status")" = enabled ] ||
        { echo "wine-root.sh: binfmt_misc is turned off on this machine ($binfmt/status)" >&2; exit 1; }
    if [ -z "$(arm64_handlers | grep -v '^testfile-' || true)" ]; then
        qemu=$(command -v qemu-aarch64) || { echo "wine-root.sh: there is no qemu-aarch64 (Debian's qemu-user)" >&2; exit 1; }
        # F: the kernel opens qemu now, so that it runs whatever the caller's mounts.
        printf ':%s:M::%s:%s:%s:F' "$handler" "$(escaped "$arm64_magic")" "$(escaped "$arm64_mask")" "$qemu" \
            >"$binfmt/register"
    fi
    exec 7>&-
}

# escaped HEX: HEX as binfmt_misc reads bytes, \x and two digits each.
escaped() {
    printf '%s' "$1" | sed 's/../\\x&/g'
}

# unregister: this root's handler, if it has one; and binfmt_misc, if a run of
# this project mounted it and no other run's handler is left in it.
unregister() {
    exec 7</run
    flock 7
    # Unmounted under us: on older kernels the handlers outlive the mount.
    mountpoint -q "$binfmt" || { mount -t binfmt_misc binfmt_misc "$binfmt" && : >"$mounted_by_us"; } || return 0
    [ ! -e "$binfmt/$handler" ] || echo -1 >"$binfmt/$handler"
    set -- "$binfmt"/testfile-*
    if [ -e "$mounted_by_us" ] && [ ! -e "$1" ]; then
        umount "$binfmt" && rm -f "$mounted_by_us"
    fi
    exec 7>&-
}

# remove: the maker, should it still run, the handler, the root, and last the
# watcher, which does it all again should this be killed half-way.
remove() {
    watcher=$(cat "$dir/watcher" 2>/dev/null || true)
    maker=$(cat "$dir/maker" 2>/dev/null || true)
    if [ -n "$maker" ]; then
        kill -KILL "-$maker" 2>/dev/null || true
        # Until the last of its processes has gone, it may still write there.
        tries=0
        while kill -0 "-$maker" 2>/dev/null && [ "$tries" -lt 100 ]; do
            tries=$((tries + 1))
            sleep 0.1
        done
    fi
    unregister
    # What a maker killed half-way may have mounted in the root.
    findmnt -rn -o TARGET | grep "^$dir/" | sort -r | while read -r point; do umount -l "$point"; done
    rm -rf "$dir"
    # Not when the watcher itself is the caller.
    [ -z "$watcher" ] || [ "$watcher" = $$ ] || [ "$watcher" = "$PPID" ] || kill -KILL "$watcher" 2>/dev/null || true
}

case $1 in
create)
    if [ "$(id -u)" -ne 0 ]; then
        echo "wine-root.sh: making the arm64 root and its binfmt_misc handler needs root;" \
            "run this as root, or name a root that root made in TESTFILE_WINE_ROOT" >&2
        exit 1
    fi
    # A run that was killed before its watcher woke may have left it all here.
    remove
    mkdir -p "$dir"
    # The root takes about 400 MB, and its packages 70 MB more while it is
    # made: never the last of a disk.
    free=$(df -Pk "$dir" | awk 'NR == 2 { print $4 }')
    if [ "$free" -lt 1048576 ]; then
        rmdir "$dir"
        echo "wine-root.sh: the arm64 root needs 1 GiB free beside $dir, and there are $((free / 1024)) MiB" >&2
        exit 1
    fi
    # The watcher first, in a session of its own, so that neither a kill of
    # this script nor of its process group keeps it from its work.
    carried=$(cat "$here/binfmt.sh" "$here/wine-root.sh") || exit 1
    setsid sh -c "$carried" wine-root.sh watch "$dir" "$owner" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/watcher"
    register
    # The root can be read by everyone, as the cases run Wine as nobody.
    chmod 755 "$dir"
    # Of this machine's Debian release.
    # shellcheck source=/dev/null
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # In a process group of its own, for the watcher to end it whole.
    setsid mmdebstrap --quiet --mode=root --variant=extract --architectures=arm64 --include=wine64 \
        "$suite" "$dir/fs" </dev/null >"$dir/mmdebstrap.log" 2>&1 &
    echo $! >"$dir/maker"
    wait $! || { cat "$dir/mmdebstrap.log" >&2; exit 1; }
    rm "$dir/maker"
    # Wine's two programs load their libraries with the root's loader, named
    # in them by its path here: the kernel hands them to qemu, which then
    # sees this machine's files at their own paths, as the exe must (see
    # wine-arm64.sh). The root's wineserver is a script that starts the
    # server it finds at /usr/lib/wine, which is this machine's own, for
    # another processor; the root's own is started instead.
    for program in wine64 wineserver64; do
        patchelf --set-interpreter "$dir/fs/lib/ld-linux-aarch64.so.1" "$dir/fs/usr/lib/wine/$program"
    done
    ln -sf wineserver64 "$dir/fs/usr/lib/wine/wineserver"
    cp "$here/wine-arm64.sh" "$here/binfmt.sh" "$dir/"
    chmod 755 "$dir/wine-arm64.sh"
    chmod 644 "$dir/binfmt.sh"
    ;;
remove)
    remove
    ;;
watch)
    trap '' HUP INT TERM
    while kill -0 "$owner" 2>/dev/null; do sleep 1; done
    remove
    ;;
esac
