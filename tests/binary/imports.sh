#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: imports.sh OBJDUMP PROGRAM.exe FORMAT
# The Windows build is a 64-bit console program for its processor, whose PE
# format OBJDUMP names FORMAT (its preset's "pe"), that needs no DLL beyond
# the system's own and its C runtime: nothing from the cross toolchain's runtime.

set -eu

[ $# -eq 3 ] || { echo "usage: imports.sh OBJDUMP PROGRAM.exe FORMAT" >&2; exit 2; }
headers=$("$1" -p "$2")
format=$3
problems=
# has PATTERN: the headers have a line that matches PATTERN (extended).
has() {
    printf '%s\n' "$headers" | grep -Eq "$1"
}
has "file format $format\$" || problems="$problems not a $format file;"
has '^Magic[[:space:]]+020b' || problems="$problems not PE32+;"
has '^Subsystem[[:space:]]+0+3[[:space:]]' || problems="$problems not a console program;"

dlls=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || problems="$problems no imported DLLs found;"
for dll in $dlls; do
    case $(printf '%s\n' "$dll" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) problems="$problems imports $dll;" ;;
    esac
done

printf 'imports: %s\n' "$(printf '%s\n' "$dlls" | tr '\n' ' ')"
[ -z "$problems" ] || { printf 'FAIL:%s\n' "$problems" >&2; exit 1; }
