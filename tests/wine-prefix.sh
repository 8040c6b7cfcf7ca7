#!/bin/sh
# usage: wine-prefix.sh create|remove
# Makes, or takes away, the Wine prefix in WINEPREFIX that the cases run in. It
# belongs to the user the cases run the program as (nobody under root, see
# unprivileged.sh): Wine runs only in a prefix of one's own.

set -eu

# shellcheck source=unprivileged.sh
. "$(dirname "$0")/unprivileged.sh"

case $1 in
create)
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    [ -z "$as_user" ] || chown "$unprivileged" "$WINEPREFIX"
    # No Mono or Gecko: nothing here needs them and they cannot be fetched.
    WINEDLLOVERRIDES='mscoree,mshtml=' $as_user wineboot --init </dev/null
    ;;
remove)
    $as_user wineserver --kill || true
    rm -rf "$WINEPREFIX"
    ;;
*)
    echo "usage: wine-prefix.sh create|remove" >&2
    exit 2
    ;;
esac
