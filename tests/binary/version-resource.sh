#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: version-resource.sh PROGRAM.exe VERSION
# The Windows build says what it is: its version resource, as Explorer's Details
# tab and inventory tools read it, names the program and this version.

set -eu

[ $# -eq 2 ] || { echo "usage: version-resource.sh PROGRAM.exe VERSION" >&2; exit 2; }
strings=$(strings -el "$1")
problems=

# check KEY [VALUE]: the resource has KEY, with VALUE when one is given. Each
# key is a string of its own, its value the next one.
check() {
    value=$(printf '%s\n' "$strings" | grep -A1 -Fx "$1" | sed -n 2p)
    if [ -z "$value" ]; then
        problems="$problems no $1;"
    elif [ $# -eq 2 ] && [ "$value" != "$2" ]; then
        problems="$problems $1 is [$value], expected [$2];"
    fi
    printf '%s: %s\n' "$1" "$value"
}
check FileVersion "$2"
check ProductVersion "$2"
check ProductName testfile
check OriginalFilename testfile.exe
check FileDescription
check LegalCopyright

[ -z "$problems" ] || { printf 'FAIL:%s\n' "$problems" >&2; exit 1; }
