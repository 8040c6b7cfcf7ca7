#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: wine-prefix.sh create|remove
# Makes, or takes away, the Wine prefix in WINEPREFIX that the cases run in,
# for Debian's wine. The prefix holds its TMPDIR (where Wine keeps its server's
# socket), its home (where Fontconfig keeps its cache) and its server, all its
# own. It belongs to the user the cases run the program as (nobody under root,
# see common.sh): Wine runs only in a prefix of one's own, and its owner is the
# one who can take it away.
#
# The server is started to stay (wineserver -p) until the prefix is removed: a
# server that exits when its last program does can go just as the next one
# connects, which kills that program. However the run that made the prefix
# ends, the prefix goes with it: a watcher takes it away, server and all, once
# the process that owns the run has gone (TESTFILE_WINE_OWNER, or the caller).
# It carries the text of the removal (wine-remove.sh, with common.sh), as the
# tree it came from may be gone by then.

set -eu
# Wine's server creates the files that the programs open, under its own
# umask: the harness's, whoever starts the run.
umask 022

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

usage() {
    echo "usage: wine-prefix.sh create|remove, with WINEPREFIX and TMPDIR set" >&2
    exit 2
}
if [ $# -ne 1 ] || [ -z "${WINEPREFIX:-}" ] || [ -z "${TMPDIR:-}" ]; then
    usage
fi
action=$1
# shellcheck source=wine-remove.sh
. "$here/wine-remove.sh"
# Taken first: should the owner go while the prefix is made, this one would be init.
owner=${TESTFILE_WINE_OWNER:-$PPID}

# Wherever CTest runs this, the prefix's owner may not be able to enter it.
cd /

case $action in
create)
    # A run that was killed before its watcher woke may have left it all here.
    remove
    if ! locale_usable; then
        echo "wine-prefix.sh: the locale $run_locale is not there: $(env -i LC_ALL="$run_locale" locale charmap 2>&1)" >&2
        exit 1
    fi
    mkdir -p "$TMPDIR" "$home"
    [ -z "$as_user" ] || chown -R "$unprivileged" "$WINEPREFIX"
    # The watcher first, in a session of its own, so that neither a kill of
    # this script nor of its process group keeps it from its work. It carries
    # the removal as text, read now: the tree may be gone when it wakes. Its
    # mark in its environment is how a removal knows it (wine-remove.sh).
    carried=$(cat "$here/common.sh" "$here/wine-remove.sh") || exit 1
    # shellcheck disable=SC2016 # expanded by the watcher
    TESTFILE_WINE_WATCHER=$WINEPREFIX setsid sh -c "$carried"'
        owner=$1
        trap "" HUP INT TERM
        while kill -0 "$owner" 2>/dev/null; do sleep 1; done
        remove' sh "$owner" </dev/null >/dev/null 2>&1 &
    # Wine's first boot of a new prefix can fail on a busy machine, within a
    # second: its log then ends in "could not load kernel32.dll". That is
    # Wine's boot, before any case has run, so the prefix is made once more
    # from nothing, and the first failure is still printed.
    for try in 1 2; do
        server -p >/dev/null 2>&1
        # No Mono or Gecko: nothing here needs them and they cannot be fetched.
        # The processes it starts stay with the server: none may hold CTest's output.
        # shellcheck disable=SC2086 # a list of words
        if (clean_env "$home" WINEDLLOVERRIDES='mscoree,mshtml=' $as_user wine wineboot --init) \
            </dev/null >"$WINEPREFIX/wineboot.log" 2>&1; then
            break
        fi
        echo "wine-prefix.sh: Wine's boot of $WINEPREFIX failed (try $try of 2):" >&2
        cat "$WINEPREFIX/wineboot.log" >&2
        [ "$try" -eq 1 ] || exit 1
        # Its server and programs go, and what it made; the watcher stays.
        server -k || true
        # shellcheck disable=SC2046 # a list of process IDs
        kill -9 $(stragglers) 2>/dev/null || true
        find "$WINEPREFIX" -mindepth 1 -maxdepth 1 ! -name tmp ! -name home -exec rm -rf {} +
        find "$TMPDIR" "$home" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
    done
    ;;
remove)
    remove
    ;;
*)
    usage
    ;;
esac
