#!/bin/sh
# Black-box cases for testfile. Each case runs the program once, as a child
# process in a fresh working directory, and checks what an observer sees: the
# exit status, both output streams, and what stands under test.txt afterwards.
#
# usage: cases.sh CASE PROGRAM [EMULATOR...]
#
# Run as root, the program runs as the unprivileged user nobody: root, and Wine
# run by root, write through the permissions that some cases depend on.
# A PROGRAM ending in .exe is a Windows build, run under EMULATOR in WINEPREFIX.

set -eu

case_name=$1 program=$2
shift 2
emulator=$*
case $program in
*.exe) platform=windows ;;
*) platform=linux ;;
esac
skipped=77 # the SKIP_RETURN_CODE the tests are registered with

. "$(dirname "$0")/unprivileged.sh"

fail() {
    echo "FAIL $case_name:$1" >&2
    exit 1
}

# The program and the case directory sit in a world-readable temporary folder,
# which the unprivileged user can reach wherever the build tree is.
work=$(mktemp -d "${TMPDIR:-/tmp}/testfile.XXXXXX")
volume=
cleanup() {
    cd /
    # Lazily, should a lingering process still hold it.
    [ -z "$volume" ] || umount "$volume" || umount -l "$volume"
    chmod -R u+w "$work"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
chmod 755 "$work"
cp "$program" "$work/"
program=$work/${program##*/}
mkdir "$work/case"
cd "$work/case"

# --- Conditions ---------------------------------------------------------------

file_size_limit=

# older_file: a hundred bytes in four lines, longer than what the program writes.
older_file() {
    printf 'line %02d of an older file\n' 1 2 3 4 >test.txt
}

# linux_only WHAT: the case rests on WHAT, which Windows lacks; say so, do not pass it.
linux_only() {
    if [ "$platform" != linux ]; then
        echo "not applicable on $platform: it has no $1"
        exit $skipped
    fi
}

# on_full_volume: work in a tiny file system that is already full.
on_full_volume() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "not run: mounting a small full volume needs root"
        exit $skipped
    fi
    mkdir "$work/volume"
    if ! error=$(mount -t tmpfs -o size=4k,mode=755 tmpfs "$work/volume" 2>&1); then
        echo "not run: cannot mount a tmpfs here: $error"
        exit $skipped
    fi
    volume=$work/volume
    cd "$volume"
    cat /dev/zero >filler 2>/dev/null || true
    [ "$(df -P . | awk 'NR == 2 { print $4 }')" -eq 0 ] || fail " the volume is not full"
}

# What stands in the working directory: names, kinds, modes, owners, times, bytes.
snapshot() {
    tar -cf - . | cksum
}

# --- Run and expect -----------------------------------------------------------

# run [ARG...]: run the program here with these arguments and keep its status
# and output. The output reaches its files through FIFOs, so a file-size limit
# on the program cannot hide what it prints.
run() {
    [ -z "$as_user" ] || chown -R "$unprivileged" .
    before=$(snapshot)
    mkfifo "$work/out.fifo" "$work/err.fifo"
    cat "$work/out.fifo" >"$work/out" &
    cat "$work/err.fifo" >"$work/err" &
    set +e
    (
        if [ -n "$file_size_limit" ]; then
            ulimit -f "$file_size_limit"
            trap '' XFSZ # a failed write, not a signal
        fi
        # shellcheck disable=SC2086 # both prefixes are lists of words
        exec $as_user $emulator "$program" "$@"
    ) </dev/null >"$work/out.fifo" 2>"$work/err.fifo"
    status=$?
    set -e
    wait
}

# expect STATUS STATE: the run ended with STATUS, printed nothing, and left
# test.txt as STATE says: TEST, a file of exactly those four bytes and nothing
# else beside it; empty, an empty file; unchanged, all as it stood before.
expect() {
    problems=
    [ "$status" -eq "$1" ] || problems="$problems exit status $status, expected $1;"
    [ ! -s "$work/out" ] || problems="$problems wrote to standard output: $(head -c 300 "$work/out");"
    [ ! -s "$work/err" ] || problems="$problems wrote to standard error: $(head -c 300 "$work/err");"
    case $2 in
    TEST)
        if [ -f test.txt ] && [ ! -L test.txt ]; then
            bytes=$(od -An -tx1 test.txt | tr -d ' \n')
            [ "$bytes" = 54455354 ] || problems="$problems test.txt holds bytes [$bytes], expected [54455354];"
            [ "$(ls -A)" = test.txt ] || problems="$problems more than test.txt here: $(ls -A | tr '\n' ' ');"
        else
            problems="$problems test.txt is not a regular file;"
        fi
        ;;
    empty)
        [ -f test.txt ] && [ ! -s test.txt ] || problems="$problems test.txt is not an empty file;"
        ;;
    unchanged)
        [ "$(snapshot)" = "$before" ] || problems="$problems the directory changed;"
        ;;
    esac
    [ -z "$problems" ] || fail "$problems"
}

# Empty, blank, spaced, multi-line, option-like, glob-like, not UTF-8, long, and many.
run_with_odd_arguments() {
    # shellcheck disable=SC2046 # split on purpose: five hundred more arguments
    run '' ' ' 'a b' "$(printf 'x\ny')" -- - --help '/?' '*' "$(printf '\377')" "$(printf '%04000d' 0)" $(seq 500)
}

# --- Cases --------------------------------------------------------------------
# One line each: the condition in a fresh working directory, the run, the outcome.

case $case_name in
no-file)                :                                           ; run                    ; expect 0 TEST ;;
older-longer-file)      older_file                                  ; run                    ; expect 0 TEST ;;
same-content)           printf TEST >test.txt                       ; run                    ; expect 0 TEST ;;
one-argument)           :                                           ; run --help             ; expect 0 TEST ;;
odd-arguments)          :                                           ; run_with_odd_arguments ; expect 0 TEST ;;
name-is-directory)      mkdir test.txt; printf x >test.txt/kept     ; run                    ; expect 1 unchanged ;;
read-only-file)         older_file; chmod a-w test.txt              ; run                    ; expect 1 unchanged ;;
directory-not-writable) chmod a-w .                                 ; run                    ; expect 1 unchanged ;;
link-to-full-device)    linux_only /dev/full; ln -s /dev/full test.txt ; run                 ; expect 1 unchanged ;;
file-size-limit)        linux_only "file-size limits"; older_file; file_size_limit=0 ; run   ; expect 1 empty ;;
full-volume)            on_full_volume                              ; run                    ; expect 1 empty ;;
*) fail " no such case" ;;
esac
