#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: pe-header.sh PROGRAM.exe
# The Windows build's header asks for the system's hardening and says what
# the file is: a relocatable image (DYNAMIC_BASE) that takes a 64-bit random
# base (HIGH_ENTROPY_VA) and runs no data (NX_COMPAT); no link time, so that
# the same sources give the same file; and the checksum of its bytes, as
# Windows computes it. Read from the file's bytes, so that no tool's way of
# printing a time or a flag can change the verdict.

set -eu

[ $# -eq 1 ] || { echo "usage: pe-header.sh PROGRAM.exe" >&2; exit 2; }
od -An -v -tu1 "$1" | awk -v file="$1" '
function u16(at) { return byte[at] + 256 * byte[at + 1] }
function u32(at) { return u16(at) + 65536 * u16(at + 2) }
{ for (i = 1; i <= NF; i++) byte[n++] = $i }
END {
    if (n < 64 || byte[0] != 77 || byte[1] != 90) { print "FAIL: " file " is not an MZ file" > "/dev/stderr"; exit 1 }
    pe = u32(60)
    if (pe + 96 > n || u32(pe) != 17744) { print "FAIL: " file " has no PE header" > "/dev/stderr"; exit 1 }
    optional = pe + 24
    stamp = u32(pe + 8)
    flags = u16(optional + 70)
    stored = u32(optional + 64)
    # The sum of the 16-bit words, carries folded in, the checksum field
    # counted as zero, plus the length.
    sum = 0
    for (i = 0; i < n; i += 2) {
        if (i >= optional + 64 && i < optional + 68) continue
        sum += byte[i] + 256 * (i + 1 < n ? byte[i + 1] : 0)
        sum = sum % 65536 + int(sum / 65536)
    }
    sum = sum % 65536 + int(sum / 65536)
    computed = sum + n
    problems = ""
    if (int(flags / 64) % 2 == 0) problems = problems " not DYNAMIC_BASE;"
    if (int(flags / 32) % 2 == 0) problems = problems " not HIGH_ENTROPY_VA;"
    if (int(flags / 256) % 2 == 0) problems = problems " not NX_COMPAT;"
    if (stamp != 0) problems = problems sprintf(" link time %d, not 0;", stamp)
    if (stored != computed) problems = problems sprintf(" checksum %08x, its bytes give %08x;", stored, computed)
    printf "DllCharacteristics %04x, time %d, checksum %08x\n", flags, stamp, stored
    if (problems != "") { print "FAIL:" problems > "/dev/stderr"; exit 1 }
}'
