#!/bin/sh
# Black-box cases for testfile. Each case runs the program as a child process
# in a fresh working directory (once, or once for each injected fault), and
# checks what an observer sees: the exit status, both output streams, and what
# stands under test.txt afterwards.
#
# usage: cases.sh CASE PROGRAM [EMULATOR...]
#
# Run as root, the program runs as the unprivileged user nobody: root, and Wine
# run by root, write through the permissions that some cases depend on.
# A PROGRAM ending in .exe is a Windows build, run under EMULATOR in WINEPREFIX;
# another EMULATOR (qemu) runs a build for another architecture.

set -eu

case_name=$1 program=$2
shift 2
emulator=$*
case $program in
*.exe) platform=windows ;;
*) platform=linux ;;
esac
skipped=77 # the SKIP_RETURN_CODE the tests are registered with

# shellcheck source=unprivileged.sh
. "$(dirname "$0")/unprivileged.sh"

context= # which of several runs in one case failed
fail() {
    echo "FAIL $case_name${context:+ ($context)}:$1" >&2
    exit 1
}

# The program and the case directory sit in a world-readable temporary folder,
# which the unprivileged user can reach wherever the build tree is, whatever
# the caller's umask.
umask 022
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
chmod 755 "$program"

# fresh_directory: an empty working directory for the next run.
fresh_directory() {
    cd "$work"
    if [ -e case ]; then
        chmod -R u+w case
        rm -rf case
    fi
    mkdir case
    cd case
}
fresh_directory

# --- Conditions ---------------------------------------------------------------

file_size_limit=
tracer=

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

# size_limit BYTES: the program may not make a file longer than BYTES.
size_limit() {
    linux_only "file-size limits"
    file_size_limit=$1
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
# (in bytes) on the program cannot hide what it prints.
run() {
    [ -z "$as_user" ] || chown -R "$unprivileged" .
    before=$(snapshot)
    limit=
    [ -z "$file_size_limit" ] || limit="prlimit --fsize=$file_size_limit"
    mkfifo "$work/out.fifo" "$work/err.fifo"
    cat "$work/out.fifo" >"$work/out" &
    cat "$work/err.fifo" >"$work/err" &
    set +e
    (
        [ -z "$limit" ] || trap '' XFSZ # past the limit: a failed write, not a signal
        # shellcheck disable=SC2086 # each prefix is a list of words
        exec $limit $as_user $tracer $emulator "$program" "$@"
    ) </dev/null >"$work/out.fifo" 2>"$work/err.fifo"
    status=$?
    set -e
    wait
    rm "$work/out.fifo" "$work/err.fifo"
}

# expect STATUS STATE: the run ended with STATUS, printed nothing, and left
# test.txt as STATE says: empty, an empty file; unchanged, all as it stood
# before; prefix, a file holding the first bytes of TEST, from none to all four;
# sound, whatever STATUS says, either 0 with TEST or 1 with a prefix; any other
# STATE, a file of exactly those bytes and nothing else beside it.
expect() {
    problems=
    expected_status=$1 state=$2
    if [ "$state" = sound ]; then
        case $status in
        0) expected_status=0 state=TEST ;;
        *) expected_status=1 state=prefix ;;
        esac
    fi
    [ "$status" -eq "$expected_status" ] || problems="$problems exit status $status, expected $expected_status;"
    [ ! -s "$work/out" ] || problems="$problems wrote to standard output: $(head -c 300 "$work/out");"
    [ ! -s "$work/err" ] || problems="$problems wrote to standard error: $(head -c 300 "$work/err");"
    case $state in
    empty)
        [ -f test.txt ] && [ ! -s test.txt ] || problems="$problems test.txt is not an empty file;"
        ;;
    unchanged)
        [ "$(snapshot)" = "$before" ] || problems="$problems the directory changed;"
        ;;
    *)
        if [ -f test.txt ] && [ ! -L test.txt ]; then
            bytes=$(hex test.txt)
            if [ "$state" = prefix ]; then
                whole=$(printf TEST | hex)
                case $whole in
                "$bytes"*) ;;
                *) problems="$problems test.txt holds bytes [$bytes], not a prefix of TEST;" ;;
                esac
            else
                expected=$(printf %s "$state" | hex)
                [ "$bytes" = "$expected" ] || problems="$problems test.txt holds bytes [$bytes], expected [$expected];"
            fi
            # shellcheck disable=SC2012 # the names are only compared and shown
            [ "$(ls -A)" = test.txt ] || problems="$problems more than test.txt here: $(ls -A | tr '\n' ' ');"
        else
            problems="$problems test.txt is not a regular file;"
        fi
        ;;
    esac
    [ -z "$problems" ] || fail "$problems"
}

hex() {
    od -An -tx1 "$@" | tr -d ' \n'
}

# --- Injected system-call failures (Linux, strace) -------------------------------

# calls ROLE TRACE: the system calls in TRACE, a trace of one sound run, that
# belong to ROLE, as "NAME N" for the Nth call of that name: open, the call that
# opened test.txt; write, a call that wrote to it; close, the call that closed
# it; helper, any other call the C library made for the stream between the
# open and the close, but brk, which the kernel never fails with an error.
calls() {
    awk -v role="$1" '
        { name = $0; sub(/\(.*/, "", name); count[name]++ }
        !fd && name ~ /^(open|openat|openat2|creat)$/ && /"test\.txt"/ && / = [0-9]+$/ {
            fd = $NF
            if (role == "open") print name, count[name]
            next
        }
        fd && index($0, "close(" fd ")") == 1 {
            if (role == "close") print name, count[name]
            exit
        }
        fd && name != "brk" && (name ~ /write/ ? "write" : "helper") == role { print name, count[name] }
    ' "$2"
}

# injected ROLE ERRORS STATUS STATE: with an older file in a fresh directory,
# fail each call of ROLE (see calls) once with each of ERRORS in turn; every
# run must end as expect STATUS STATE says.
injected() {
    if [ "$platform" != linux ] || [ -n "$emulator" ]; then
        echo "not applicable under ${emulator%% *}: strace would see the emulator's system calls, not the program's"
        exit $skipped
    fi
    command -v strace >/dev/null || fail " needs strace (Debian package strace)"
    traces=$work/traces
    mkdir "$traces"
    [ -z "$as_user" ] || chown "$unprivileged" "$traces"

    older_file
    tracer="strace -qq -o $traces/sound"
    context="the traced run"
    run
    expect 0 TEST
    found=$(calls "$1" "$traces/sound")
    if [ -z "$found" ]; then
        [ "$1" = helper ] || fail " no $1 call on test.txt in the trace: $(cat "$traces/sound")"
        echo "not applicable: this C library makes no other call for the stream"
        exit $skipped
    fi

    while read -r name nth; do
        for error in $2; do
            context="$name call $nth failing with $error"
            fresh_directory
            older_file
            tracer="strace -qq -o $traces/injected -e trace=$name -e inject=$name:error=$error:when=$nth"
            run
            grep -q 'INJECTED' "$traces/injected" || fail " nothing was injected: $(cat "$traces/injected")"
            expect "$3" "$4"
            echo "ok: $context, exit status $status"
        done
    done <<EOF
$found
EOF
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
file-size-limit-0)      size_limit 0; older_file                    ; run                    ; expect 1 empty ;;
file-size-limit-1)      size_limit 1; older_file                    ; run                    ; expect 1 T ;;
file-size-limit-2)      size_limit 2; older_file                    ; run                    ; expect 1 TE ;;
file-size-limit-3)      size_limit 3; older_file                    ; run                    ; expect 1 TES ;;
file-size-limit-4)      size_limit 4; older_file                    ; run                    ; expect 0 TEST ;;
full-volume)            on_full_volume                              ; run                    ; expect 1 empty ;;
# The call that fails, found by its part in a traced run; the errors it fails with.
open-fails)             injected open   "EACCES EMFILE ENOSPC" 1 unchanged ;;
write-fails)            injected write  "EIO ENOSPC EDQUOT"    1 prefix ;;
close-fails)            injected close  "EIO EDQUOT EINTR"     1 prefix ;;
helper-fails)           injected helper "ENOMEM EIO"           any sound ;;
*) fail " no such case" ;;
esac
