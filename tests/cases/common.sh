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

# The locale of every run, the harness's own as the umask is, whatever the
# caller's. Wine turns a file name into Windows' UTF-16 by the locale's
# character set: under C, ASCII, it cannot even enter a directory whose name is
# not ASCII, and starts the program in C:\windows instead. So under Wine it is
# C.UTF-8, which glibc carries built in (no locales package needed), and which
# Wine takes for English (US): its ANSI code page is 1252, a Western one, so a
# program that spells the working directory through the ANSI calls meets a
# name it cannot spell. Other UTF-8 locales change that code page (ja_JP.UTF-8
# gives 932, ru_RU.UTF-8 1251). A Linux program reads no locale, and gets C.
if [ -n "${WINEPREFIX:-}" ]; then
    run_locale=C.UTF-8
else
    run_locale=C
fi

# locale_usable: under Wine, the run's locale is there, with the character set
# it is chosen for: without it, Wine would fall back to C without a word.
locale_usable() {
    [ -z "${WINEPREFIX:-}" ] || [ "$(env -i LC_ALL="$run_locale" locale charmap 2>&1)" = UTF-8 ]
}

# clean_env HOME [NAME=VALUE...] COMMAND...: COMMAND, in place of this shell,
# with nothing of the caller's environment: HOME and the XDG directories in it, the
# working directory as PWD, the run's locale, and under Wine (WINEPREFIX set)
# the prefix and the TMPDIR that holds its server's socket. The assignments
# come last and win.
clean_env() {
    home=$1
    shift
    if [ -n "${WINEPREFIX:-}" ]; then
        set -- WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all TMPDIR="$WINEPREFIX/tmp" "$@"
    else
        set -- TMPDIR="$home/tmp" "$@"
    fi
    exec env -i PATH=/usr/local/bin:/usr/bin:/bin LC_ALL="$run_locale" PWD="$(pwd)" HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" "$@"
}
