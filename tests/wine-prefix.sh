#!/bin/sh
# usage: wine-prefix.sh create|remove
# Makes, or takes away, the Wine prefix in WINEPREFIX that the cases run in,
# with TMPDIR inside it. It belongs to the user the cases run the program as
# (nobody under root, see unprivileged.sh): Wine runs only in a prefix of one's
# own, and its owner is the one who can take it away.

set -eu

# shellcheck source=unprivileged.sh
. "$(dirname "$0")/unprivileged.sh"

usage() {
    echo "usage: wine-prefix.sh create|remove, with WINEPREFIX and TMPDIR set" >&2
    exit 2
}
if [ $# -ne 1 ] || [ -z "${WINEPREFIX:-}" ] || [ -z "${TMPDIR:-}" ]; then
    usage
fi

# Wherever CTest runs this, the prefix's owner may not be able to enter it.
cd /

case $1 in
create)
    rm -rf "$WINEPREFIX"
    mkdir -p "$TMPDIR"
    [ -z "$as_user" ] || chown -R "$unprivileged" "$WINEPREFIX"
    # No Mono or Gecko: nothing here needs them and they cannot be fetched.
    WINEDLLOVERRIDES='mscoree,mshtml=' $as_user wineboot --init </dev/null
    ;;
remove)
    $as_user wineserver --kill || true
    # What Wine made, as its owner; the folder itself, as the one who made it.
    $as_user find "$WINEPREFIX" -mindepth 1 -delete
    rmdir "$WINEPREFIX"
    ;;
*)
    usage
    ;;
esac
