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
