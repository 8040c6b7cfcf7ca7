#!/bin/sh
# usage: imports.sh OBJDUMP PROGRAM.exe
# The Windows build is a 64-bit console program that needs no DLL beyond the
# system's own and its C runtime: nothing from the cross toolchain's runtime.

set -eu

headers=$("$1" -p "$2")
problems=
echo "$headers" | grep -q 'file format pei-x86-64' || problems="$problems not an x86-64 PE file;"
echo "$headers" | grep -Eq '^Magic[[:space:]]+020b' || problems="$problems not PE32+;"
echo "$headers" | grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]' || problems="$problems not a console program;"

dlls=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || problems="$problems no imported DLLs found;"
for dll in $dlls; do
    case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) problems="$problems imports $dll;" ;;
    esac
done

echo "imports: $(echo "$dlls" | tr '\n' ' ')"
[ -z "$problems" ] || { echo "FAIL:$problems" >&2; exit 1; }
