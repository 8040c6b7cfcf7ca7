#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: imports.sh OBJDUMP PROGRAM.exe FORMAT
# The Windows build is a console program for its preset's processor (FORMAT,
# the PE file format that OBJDUMP names, from the preset) that needs no DLL
# beyond the system's own and its C runtime: nothing from the cross
# toolchain's runtime. The format names the word size too: a 64-bit one is
# PE32+ only.

set -eu

[ $# -eq 3 ] || { echo "usage: imports.sh OBJDUMP PROGRAM.exe FORMAT" >&2; exit 2; }
headers=$("$1" -p "$2")
problems=
# has PATTERN: the headers have a line that matches PATTERN (extended).
has() {
    printf '%s\n' "$headers" | grep -Eq "$1"
}
has "file format $3\$" || problems="$problems not of the file format $3;"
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
