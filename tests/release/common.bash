# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# What the parts of the release check share. Each part sets root to the
# checkout and a fail function of its own, then sources this file.
# shellcheck disable=SC2154 # root is the part's

export ROOT=$root # for packages.sh
# shellcheck disable=SC1091 # linted on its own
. "$root/scripts/packages.sh"

# needs PART TOOL...: exits 2, naming each TOOL that is missing and its
# Debian package, unless all are here.
needs() {
    local part=$1 absent
    shift
    absent=$(missing "$@")
    [ -z "$absent" ] || { printf '%s: missing tools:\n%s\n' "$part" "$absent" >&2; exit 2; }
}

# shipped SYSTEM FIELD...: those fields of each build for SYSTEM (linux or
# windows) that ships, a line each.
shipped() {
    local system=$1
    shift
    cmake -P "$root/cmake/presets.cmake" --ships system "$@" | sed -n "s/^$system //p"
}

# contents DIR: the names in DIR and below it, sorted, on one line.
contents() {
    (cd "$1" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
}

# dpkg_changes COMMAND...: COMMAND, which installs or removes a package, holding
# the lock that TESTFILE_DPKG_LOCK names when the driver runs parts side by
# side: dpkg refuses to start while another dpkg runs, rather than wait.
dpkg_changes() {
    if [ -n "${TESTFILE_DPKG_LOCK:-}" ]; then
        flock "$TESTFILE_DPKG_LOCK" "$@"
    else
        "$@"
    fi
}

# use_wine EMULATOR: sets emulator (and emulator_args, what
# tests/cases/wine-prefix.sh is given) to the command that runs the Wine of a
# preset whose emulator is EMULATOR: wine as it is; tests/cases/wine-arm64.sh
# as its copy beside an arm64 root, TESTFILE_WINE_ROOT's when the run has
# made one, else one that tests/cases/wine-root.sh makes, once for the part,
# which calls remove_wine_root as it ends. A preset with no emulator fails.
wine_root=''
# shellcheck disable=SC2034 # emulator and emulator_args are the part's
use_wine() {
    [ "$1" != - ] || fail "a Windows build's preset names no emulator: its program cannot run under its Wine"
    emulator_args=()
    case ${1##*/} in
    wine-arm64.sh)
        if [ -n "${TESTFILE_WINE_ROOT:-}" ]; then
            emulator=$TESTFILE_WINE_ROOT/wine-arm64.sh
            emulator_args=("$emulator")
            return
        fi
        if [ -z "$wine_root" ]; then
            wine_root=$(mktemp -d "${TMPDIR:-/tmp}/testfile-wine-root.XXXXXX")
            TESTFILE_WINE_OWNER=$$ sh "$root/tests/cases/wine-root.sh" create "$wine_root" || fail "tests/cases/wine-root.sh create"
        fi
        emulator=$wine_root/wine-arm64.sh
        emulator_args=("$emulator")
        ;;
    *) emulator=$1 ;;
    esac
}

# remove_wine_root: takes away the arm64 root that use_wine made, if any.
remove_wine_root() {
    [ -z "$wine_root" ] || sh "$root/tests/cases/wine-root.sh" remove "$wine_root" || true
    wine_root=''
}
