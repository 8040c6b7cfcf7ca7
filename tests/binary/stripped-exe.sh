#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: stripped-exe.sh OBJDUMP PROGRAM.exe
# The Windows build ships stripped and under 100 KiB, as the Linux ones do:
# the release packs the file the build makes, with no symbol table.

set -eu

[ $# -eq 2 ] || { echo "usage: stripped-exe.sh OBJDUMP PROGRAM.exe" >&2; exit 2; }
symbols=$("$1" -t "$2")
printf '%s\n' "$symbols" | grep -q 'no symbols' || {
    printf 'FAIL: %s has a symbol table:\n%s\n' "$2" "$(printf '%s\n' "$symbols" | sed -n '1,12p')" >&2
    exit 1
}
size=$(wc -c <"$2")
[ "$size" -lt 102400 ] || { echo "FAIL: $2 is $size bytes, 100 KiB or more" >&2; exit 1; }
echo "stripped, $size bytes: $2"
