#!/bin/sh
# usage: elf.sh READELF PROGRAM PROCESSOR MUSL
# A Linux build that ships is one file that runs on any Linux of its processor:
# static (no loader, no dynamic section), stripped, linked against musl and not
# glibc, for PROCESSOR (CMAKE_SYSTEM_PROCESSOR), and under 100 KiB. MUSL is the
# musl-dev folder that cmake/linux.cmake made for the build.

set -eu

[ $# -eq 4 ] || { echo "usage: elf.sh READELF PROGRAM PROCESSOR MUSL" >&2; exit 2; }
readelf=$1
program=$2
case $3 in
x86_64) machine='Advanced Micro Devices X86-64' class=ELF64 data='little endian' ;;
aarch64) machine=AArch64 class=ELF64 data='little endian' ;;
armv7) machine=ARM class=ELF32 data='little endian' ;;
i686) machine='Intel 80386' class=ELF32 data='little endian' ;;
ppc64le) machine=PowerPC64 class=ELF64 data='little endian' ;;
s390x) machine='IBM S/390' class=ELF64 data='big endian' ;;
*) echo "elf.sh: no machine known for the processor $3" >&2; exit 2 ;;
esac
crt1=$4/sysroot/usr/lib/crt1.o
[ -f "$crt1" ] || { echo "elf.sh: no $crt1" >&2; exit 2; }

header=$("$readelf" -h "$program") || { echo "FAIL: $program is not an ELF file" >&2; exit 1; }
segments=$("$readelf" -l "$program")
sections=$("$readelf" -S "$program")
problems=

# field NAME: the value of NAME in the ELF header.
field() {
    printf '%s\n' "$header" | sed -n "s/^ *$1: *//p"
}
[ "$(field Machine)" = "$machine" ] || problems="$problems machine is [$(field Machine)], expected [$machine];"
[ "$(field Class)" = "$class" ] || problems="$problems class is [$(field Class)], expected [$class];"
case $(field Data) in
*", $data") ;;
*) problems="$problems data is [$(field Data)], expected [$data];" ;;
esac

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
