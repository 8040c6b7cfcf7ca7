#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: elf.sh READELF PROGRAM MUSL
# A Linux build that ships is one file that runs on any Linux of its processor:
# static (no loader, no dynamic section), stripped, linked against musl and not
# glibc, and under 100 KiB. MUSL is the musl-dev directory that cmake/linux.cmake
# made for the build. The machine, word size and byte order the program must
# have are those of musl's own start file for that architecture, so a new
# architecture needs nothing here.

set -eu

[ $# -eq 3 ] || { echo "usage: elf.sh READELF PROGRAM MUSL" >&2; exit 2; }
readelf=$1
program=$2
crt1=$3/sysroot/usr/lib/crt1.o
[ -f "$crt1" ] || { echo "elf.sh: no $crt1" >&2; exit 2; }

header=$("$readelf" -h "$program") || { echo "FAIL: $program is not an ELF file" >&2; exit 1; }
expected=$("$readelf" -h "$crt1") || { echo "elf.sh: $crt1 is not an ELF file" >&2; exit 2; }
segments=$("$readelf" -l "$program")
sections=$("$readelf" -S "$program")
problems=

# field NAME [HEADER]: the value of NAME in the program's ELF header (or in HEADER).
field() {
    printf '%s\n' "${2:-$header}" | sed -n "s/^ *$1: *//p"
}
for name in Machine Class Data; do
    want=$(field "$name" "$expected")
    [ -n "$want" ] || { echo "elf.sh: $crt1 has no $name in its ELF header" >&2; exit 2; }
    [ "$(field "$name")" = "$want" ] || problems="$problems ${name} is [$(field "$name")], musl's start file has [$want];"
done

# Where the ELF attributes name an instruction set (ARM's Tag_CPU_arch,
# MIPS's ISA), the program's is musl's: one built for
# a newer processor would not run on the older machines that its musl serves
# (armel's ARMv5), and qemu-user, which emulates the newest, would not show it.
isa() {
    "$readelf" -A "$1" 2>/dev/null | sed -n 's/^ *\(Tag_CPU_arch\|ISA\): *//p'
}
musl_isa=$(isa "$crt1")
[ "$(isa "$program")" = "$musl_isa" ] || problems="$problems instruction set is [$(isa "$program")], musl's start file has [$musl_isa];"

! printf '%s\n' "$segments" | grep -q '^ *INTERP ' || problems="$problems asks for a dynamic loader;"
! printf '%s\n' "$segments" | grep -q '^ *DYNAMIC ' || problems="$problems has a dynamic segment;"
! printf '%s\n' "$sections" | grep -q ' \.dynamic ' || problems="$problems has a dynamic section;"
! printf '%s\n' "$sections" | grep -Eq ' \.(symtab|debug[^ ]*) ' || problems="$problems is not stripped;"
# glibc's start files carry this note; musl's do not.
! printf '%s\n' "$sections" | grep -q ' \.note\.ABI-tag ' || problems="$problems has glibc's start files;"

# glibc's objects carry no compiler note; musl-dev's do, from the compiler
# that built it: each line of its crt1.o's note is in the program's. A sign,
# not a proof: a compiler of that version leaves the same note.
notes() {
    "$readelf" -p .comment "$1" 2>/dev/null | sed -n 's/^ *\[ *[0-9a-f]*\] *//p'
}
musl_notes=$(notes "$crt1")
[ -n "$musl_notes" ] || problems="$problems musl's crt1.o has no compiler note to look for;"
program_notes=$(notes "$program")
missing=$(printf '%s\n' "$musl_notes" | while IFS= read -r note; do
    [ -z "$note" ] || printf '%s\n' "$program_notes" | grep -Fxq "$note" || printf '%s\n' "$note"
done)
[ -z "$missing" ] || problems="$problems lacks musl's objects (no note [$missing]);"

size=$(wc -c <"$program")
[ "$size" -lt 102400 ] || problems="$problems is $size bytes, 100 KiB or more;"

printf '%s, %s, %s, %s bytes, notes: %s\n' "$(field Machine)" "$(field Class)" "$(field Data)" \
    "$size" "$(printf '%s\n' "$program_notes" | tr '\n' ';')"
[ -z "$problems" ] || { printf 'FAIL:%s\n' "$problems" >&2; exit 1; }
