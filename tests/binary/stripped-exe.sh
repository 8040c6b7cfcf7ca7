#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: stripped-exe.sh OBJDUMP PROGRAM.exe
# The Windows build ships stripped and under 100 KiB, as the Linux ones do:
# the release packs the file the build makes, with no symbol table.

set -eu

[ $# -eq 2 ] || { echo "usage: stripped-exe.sh OBJDUMP PROGRAM.exe" >&2; exit 2; }
symbols=$("$1" -t "$2")
# What is left of the table but its header: binutils' objdump says "no
# symbols" under it.
entries=$(printf '%s\n' "$symbols" | grep -v -e '^$' -e ':[[:space:]]*file format ' -e '^SYMBOL TABLE:$' -e '^no symbols$' || true)
[ -z "$entries" ] || {
    printf 'FAIL: %s has a symbol table:\n%s\n' "$2" "$(printf '%s\n' "$symbols" | sed -n '1,12p')" >&2
    exit 1
}
size=$(wc -c <"$2")
[ "$size" -lt 102400 ] || { echo "FAIL: $2 is $size bytes, 100 KiB or more" >&2; exit 1; }
echo "stripped, $size bytes: $2"
