#!/bin/sh
# usage: wine-prefix.sh create|remove
# Makes, or takes away, the Wine prefix in WINEPREFIX that the cases run in:
# its TMPDIR (where Wine keeps its server's socket), its home (where
# Fontconfig keeps its cache) and its server, all its own. It belongs to the
# user the cases run the program as (nobody under root, see common.sh): Wine
# runs only in a prefix of one's own, and its owner is the one who can take it
# away.
#
# The server is started to stay (wineserver -p) until the prefix is removed: a
# server that exits when its last program does can go just as the next one
# connects, which kills that program. However the run that made the prefix
# ends, the prefix goes with it: a watcher takes it away, server and all, once
# the process that owns the run has gone (TESTFILE_WINE_OWNER, or the caller).

set -eu

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

usage() {
    echo "usage: wine-prefix.sh create|remove, with WINEPREFIX and TMPDIR set" >&2
    exit 2
}
if [ $# -ne 1 ] || [ -z "${WINEPREFIX:-}" ] || [ -z "${TMPDIR:-}" ]; then
    usage
fi
home=$WINEPREFIX/home
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# Wherever CTest runs this, the prefix's owner may not be able to enter it.
cd /

# as_owner COMMAND...: one of Wine's programs, as the prefix's owner, in the
# environment every run of the program gets.
as_owner() {
    # shellcheck disable=SC2086 # a list of words
    (clean_env "$home" $as_user "$@") </dev/null
}

case $1 in
create)
    rm -rf "$WINEPREFIX"
    mkdir -p "$TMPDIR" "$home"
    [ -z "$as_user" ] || chown -R "$unprivileged" "$WINEPREFIX"
    as_owner wineserver -p >/dev/null 2>&1
    # No Mono or Gecko: nothing here needs them and they cannot be fetched.
    # The processes it starts stay with the server: none may hold CTest's output.
    # shellcheck disable=SC2086 # a list of words
    if ! (clean_env "$home" WINEDLLOVERRIDES='mscoree,mshtml=' $as_user wineboot --init) \
        </dev/null >"$WINEPREFIX/wineboot.log" 2>&1; then
        cat "$WINEPREFIX/wineboot.log" >&2
        exit 1
    fi
    owner=${TESTFILE_WINE_OWNER:-$PPID}
    (
        while kill -0 "$owner" 2>/dev/null; do sleep 1; done
        [ ! -d "$WINEPREFIX" ] || sh "$script" remove
    ) </dev/null >/dev/null 2>&1 &
    ;;
remove)
    as_owner wineserver -k || true
    as_owner wineserver -w || true
    # What Wine made, as its owner; the folder itself, as the one who made it.
    # shellcheck disable=SC2086 # a list of words
    $as_user find "$WINEPREFIX" -mindepth 1 -delete
    rmdir "$WINEPREFIX"
    ;;
*)
    usage
    ;;
esac
