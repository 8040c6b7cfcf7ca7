# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Sourced by harness.sh and wine-prefix.sh, which must agree on who runs the
# program and in what environment.

# Under root, the program runs as the unprivileged user nobody, since root
# writes through the permissions that some cases depend on; otherwise as the
# caller.
# shellcheck disable=SC2034 # both are for the scripts that source this one
unprivileged=65534:65534
if [ "$(id -u)" -eq 0 ]; then
    as_user="setpriv --reuid=${unprivileged%:*} --regid=${unprivileged#*:} --clear-groups"
else
    as_user=
fi

# clean_env HOME [NAME=VALUE...] COMMAND...: COMMAND, in place of this shell,
# with nothing of the caller's environment: HOME and the XDG folders in it, the
# working directory as PWD, and under Wine (WINEPREFIX set) the prefix and the
# TMPDIR that holds its server's socket. The assignments come last and win.
clean_env() {
    home=$1
    shift
    if [ -n "${WINEPREFIX:-}" ]; then
        set -- WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all TMPDIR="$WINEPREFIX/tmp" "$@"
    else
        set -- TMPDIR="$home/tmp" "$@"
    fi
    exec env -i PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C PWD="$(pwd)" HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" "$@"
}
