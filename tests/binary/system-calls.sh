#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: system-calls.sh PROGRAM TRACER
# One run of a Linux build that ships, in a new empty directory, makes these
# system calls and no others, in this order, on every architecture: the
# thread's setup, test.txt opened for writing (created or emptied, mode 0666
# before the umask), the C library's buffer (brk and mmap), a terminal query
# on the file, one write of the four bytes, the close, the buffer's release
# and exit_group(0). A call more or less, another file, or a second write
# fails here. TRACER is strace, for a native build, or the cross build's
# emulator, qemu-user, whose -strace shows the program's own calls.
# Architectures name some calls differently (openat, mmap2), and a start may
# set the thread pointer first (arch_prctl, set_thread_area); the exec
# itself is the kernel's, not the program's.

set -eu

[ $# -eq 2 ] || { echo "usage: system-calls.sh PROGRAM TRACER" >&2; exit 2; }
[ -f "$1" ] || { echo "system-calls.sh: no program $1" >&2; exit 2; }
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tracer=$2
case ${tracer##*/} in
strace | qemu-*) ;;
*) echo "system-calls.sh: $tracer is neither strace nor qemu-user" >&2; exit 2 ;;
esac
scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-calls.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM
mkdir "$scratch/run"

status=0
case ${tracer##*/} in
strace) set -- -o "$scratch/trace" ;;
*) set -- -strace -D "$scratch/trace" ;;
esac
(cd "$scratch/run" && exec env -i timeout 60 "$tracer" "$@" "$program") \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
[ -f "$scratch/trace" ] || { echo "system-calls.sh: the run left no trace: $(cat "$scratch/err")" >&2; exit 2; }
# What an observer sees besides the calls: the exit status, the file, no output.
[ "$status" -eq 0 ] || { echo "FAIL: the traced run exited $status: $(cat "$scratch/err")" >&2; exit 1; }
if [ "$(cat "$scratch/run/test.txt" 2>/dev/null)" != TEST ] || [ "$(wc -c <"$scratch/run/test.txt")" -ne 4 ]; then
    echo "FAIL: the traced run did not leave test.txt holding TEST" >&2
    exit 1
fi
if [ -s "$scratch/out" ] || [ -s "$scratch/err" ]; then
    echo "FAIL: the traced run printed: $(cat "$scratch/out" "$scratch/err")" >&2
    exit 1
fi

# Each call as NAME(ARGUMENTS) = RESULT, with strace's and qemu's spacing made
# one, checked against the list in turn.
problems=$(awk '
    BEGIN {
        n = split("set_tid_address open brk brk mmap mmap ioctl writev close munmap exit_group", want, " ")
    }
    { sub(/^[0-9]+ +/, ""); gsub(/, /, ","); sub(/ +=/, " =") }
    /^\+\+\+ |^--- / { next }
    {
        name = $0; sub(/\(.*/, "", name)
        args = $0; sub(/^[^(]*\(/, "", args); sub(/\) =.*$|\)$/, "", args)
        result = $0; if (!sub(/.*\) = /, "", result)) result = ""; sub(/ .*/, "", result)
    }
    name == "execve" && i == 0 && !started { started = 1; next }
    (name == "arch_prctl" && args ~ /^ARCH_SET_FS/ || name == "set_thread_area") && i == 0 && !thread { thread = 1; next }
    { started = 1 }
    name == "openat" && args ~ /^AT_FDCWD,/ { name = "open"; sub(/^AT_FDCWD,/, "", args) }
    name == "mmap2" { name = "mmap" }
    {
        i++
        if (i > n) { print "call " i ", " $0 ": one more than the " n " a run makes"; next }
        if (name != want[i]) { print "call " i ", " $0 ": expected " want[i]; next }
        split(args, a, ",")
        bad = ""
        if (name == "open") {
            if (a[1] != "\"test.txt\"" || a[2] !~ /(^|\|)O_WRONLY(\||$)/ || a[2] !~ /(^|\|)O_CREAT(\||$)/ ||
                a[2] !~ /(^|\|)O_TRUNC(\||$)/ || a[3] != "0666" || result !~ /^[0-9]+$/)
                bad = "not test.txt opened for writing, created or emptied, mode 0666"
            fd = result
        } else if (name == "mmap") {
            if (args !~ /MAP_ANONYMOUS/) bad = "maps a file"
        } else if (name == "ioctl") {
            if (a[1] != fd || a[2] != "TIOCGWINSZ") bad = "not the terminal query on test.txt"
        } else if (name == "writev") {
            if (a[1] != fd || result != "4") bad = "not the four bytes to test.txt at once"
        } else if (name == "close") {
            if (a[1] != fd || result != "0") bad = "not test.txt closed"
        } else if (name == "exit_group") {
            if (args != "0") bad = "not exit status 0"
        }
        if (bad != "") print "call " i ", " $0 ": " bad
    }
    END { if (i < n) print "the run made " i " of the " n " calls, ending before " want[i + 1] }
' "$scratch/trace")
if [ -n "$problems" ]; then
    printf 'FAIL: %s\n' "$problems" >&2
    echo "the trace:" >&2
    cat "$scratch/trace" >&2
    exit 1
fi
echo "system calls: $(grep -cv '^[0-9]* *+++' "$scratch/trace") in the trace, the pinned ones: $program"
