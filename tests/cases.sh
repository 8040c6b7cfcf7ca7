#!/bin/sh
# Black-box cases for testfile. Each case runs the program as a child process
# in a fresh working directory (once, or once for each injected fault), and
# checks what an observer sees: the exit status, both output streams, and what
# stands under test.txt afterwards. The table of cases is at the end.
#
# usage: cases.sh --list                         the cases' names, one a line
#        cases.sh CASE PROGRAM [EMULATOR...]     run one case
#
# Exit status: 0 passed; 1 the program broke the case; 77 the case does not
# apply here, and says why; 99 the harness itself broke (a setup step failed),
# which proves nothing about the program.
#
# Run as root, the program runs as the unprivileged user nobody: root, and Wine
# run by root, write through the permissions that some cases depend on.
# A PROGRAM ending in .exe is a Windows build, run under EMULATOR in WINEPREFIX;
# another EMULATOR (qemu) runs a build for another architecture.

set -eu

usage() {
    echo "usage: cases.sh --list | cases.sh CASE PROGRAM [EMULATOR...]" >&2
    exit 2
}
[ $# -ge 1 ] || usage

# shellcheck source=unprivileged.sh
. "$(dirname "$0")/unprivileged.sh"

# Every way out says which it is; any other exit is a command of the harness
# that failed under set -e, and so a broken harness.
verdict=
context= # which of several runs in one case failed
fail() {
    printf 'FAIL %s%s:%s\n' "$case_name" "${context:+ ($context)}" "$1" >&2
    verdict=failed
    exit 1
}
skip() {
    printf 'SKIP %s: %s\n' "$case_name" "$1"
    verdict=skipped
    exit 77 # the SKIP_RETURN_CODE the tests are registered with
}
broken() {
    printf 'BROKEN %s: the harness could not %s\n' "$case_name" "$1" >&2
    verdict=broken
    exit 99
}
# must COMMAND...: a setup step; its failure is the harness's, not the program's.
must() {
    "$@" || broken "$*"
}

work=
volume=
mounted=
cleanup() {
    cd /
    # Lazily, should a lingering process still hold them.
    [ -z "$mounted" ] || umount "$mounted" || umount -l "$mounted" || return
    [ -z "$volume" ] || umount "$volume" || umount -l "$volume" || return
    [ -z "$work" ] || { chmod -R u+w "$work" && rm -rf "$work"; }
}
finish() {
    status=$?
    set +e
    if ! cleanup; then
        printf 'BROKEN %s: the harness could not clean up %s\n' "$case_name" "$work" >&2
        status=99
    elif [ "$status" -ne 0 ] && [ -z "$verdict" ]; then
        printf 'BROKEN %s: a command of the harness failed (exit status %s)\n' "$case_name" "$status" >&2
        status=99
    fi
    # For tests/mutants.sh, which runs the table through CTest and must tell
    # a caught fault (1) from a skip (77) and a broken harness (99).
    [ -z "${TESTFILE_STATUS_DIR:-}" ] || printf '%s\n' "$status" >"$TESTFILE_STATUS_DIR/$case_name"
    exit "$status"
}

# prepare PROGRAM: the program and the case directory in a world-readable
# temporary folder, which the unprivileged user can reach wherever the build
# tree is, whatever the caller's umask.
prepare() {
    umask 022
    work=$(mktemp -d "${TMPDIR:-/tmp}/testfile.XXXXXX") || broken "make a temporary folder in ${TMPDIR:-/tmp}"
    must chmod 755 "$work"
    must cp "$1" "$work/"
    program=$work/${1##*/}
    must chmod 755 "$program"
    fresh_directory
}

# fresh_directory: an empty working directory for the next run.
fresh_directory() {
    cd "$work"
    if [ -e case ]; then
        must chmod -R u+w case
        must rm -rf case
    fi
    must mkdir case
    cd case
}

# --- Conditions ---------------------------------------------------------------

file_size_limit=
trace_file=    # strace writes its trace here, when set
trace_options= # and is given these options
run_umask=022  # the umask the program runs under
stdin_held=    # set: standard input is a pipe whose writer stays open, as a
               # terminal or a caller's pipe is; a program that reads it waits
observed=.     # where the run's outcome is seen: the working directory, or what backs it
hang_limit=10  # seconds a run with its standard input held may take before it is a hang

# older_file: a hundred bytes in four lines, longer than what the program writes.
older_file() {
    printf 'line %02d of an older file\n' 1 2 3 4 >test.txt
}

# not_under_wine REASON: the case cannot hold under Wine, for REASON; say so,
# do not pass it.
not_under_wine() {
    [ "$platform" != windows ] || skip "not applicable under Wine: $1"
}

# link_elsewhere [older]: test.txt is a symbolic link to ../elsewhere/target, in a
# folder the program may write to; with older, the target holds an older file.
link_elsewhere() {
    must mkdir "$work/elsewhere"
    [ "${1:-}" != older ] || (cd "$work/elsewhere" && older_file && mv test.txt target)
    [ -z "$as_user" ] || must chown -R "$unprivileged" "$work/elsewhere"
    must ln -s ../elsewhere/target test.txt
}

# size_limit BYTES: the program may not make a file longer than BYTES.
size_limit() {
    not_under_wine "Windows has no file-size limits"
    file_size_limit=$1
}

# on_full_volume: work in a tiny file system that is already full.
on_full_volume() {
    [ "$(id -u)" -eq 0 ] || skip "not run: mounting a small full volume needs root"
    must mkdir "$work/volume"
    must mount -t tmpfs -o size=4k,mode=755 tmpfs "$work/volume"
    volume=$work/volume
    cd "$volume"
    cat /dev/zero >filler 2>/dev/null || true
    [ "$(df -P . | awk 'NR == 2 { print $4 }')" -eq 0 ] || broken "fill the volume"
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
    [ -z "$as_user" ] || must chown -R "$unprivileged" .
    before=$(cd "$observed" && snapshot)
    names_before=$(cd "$observed" && ls -A)
    identity_before=$(cd "$observed" && identity test.txt)
    must mkfifo "$work/out.fifo" "$work/err.fifo"
    cat "$work/out.fifo" >"$work/out" &
    readers=$!
    cat "$work/err.fifo" >"$work/err" &
    readers="$readers $!"
    stdin=/dev/null
    if [ -n "$stdin_held" ]; then
        # The harness holds the writer end (opened read-write, which does not
        # wait for a reader) for as long as the run lasts.
        stdin=$work/in.fifo
        must mkfifo "$stdin"
        exec 3<>"$stdin"
    fi
    set +e
    (
        exec 3>&-
        umask "$run_umask"
        # From the inside out: the program, its emulator, the tracer, the
        # user, the limit, the bound on a hang. The emulator is a list of words.
        # shellcheck disable=SC2086
        set -- $emulator "$program" "$@"
        # shellcheck disable=SC2086
        [ -z "$trace_file" ] || set -- strace -qq -o "$trace_file" $trace_options "$@"
        # shellcheck disable=SC2086
        [ -z "$as_user" ] || set -- $as_user "$@"
        if [ -n "$file_size_limit" ]; then
            trap '' XFSZ # past the limit: a failed write, not a signal
            set -- prlimit --fsize="$file_size_limit" "$@"
        fi
        [ -z "$stdin_held" ] || set -- timeout "$hang_limit" "$@"
        exec "$@"
    ) <"$stdin" >"$work/out.fifo" 2>"$work/err.fifo"
    status=$?
    set -e
    exec 3>&-
    # shellcheck disable=SC2086 # a list of process IDs
    wait $readers
    must rm -f "$work/out.fifo" "$work/err.fifo" "$work/in.fifo"
    if [ -n "$stdin_held" ] && [ "$status" -eq 124 ]; then
        fail " a hang: still running after $hang_limit s with its standard input held open"
    fi
}

# identity FILE: what a file keeps when it is rewritten in place: its inode,
# mode, link count and owner.
identity() {
    [ ! -e "$1" ] || stat -c '%i %a %h %u:%g' "$1"
}

# expect STATUS STATE [FILE]: the run ended with STATUS, printed nothing, made
# nothing but test.txt, and left FILE (test.txt unless named; the target, where
# test.txt is a link) as STATE says: empty, an empty file; unchanged, all as it
# stood before; prefix, a file holding the first bytes of TEST, from none to
# all four; sound, whatever STATUS says, either 0 with TEST or 1 with a prefix;
# any other STATE, a regular file of exactly those bytes.
expect() {
    problems=
    expected_status=$1 state=$2 file=${3:-test.txt}
    if [ "$state" = sound ]; then
        case $status in
        0) expected_status=0 state=TEST ;;
        *) expected_status=1 state=prefix ;;
        esac
    fi
    [ "$status" -eq "$expected_status" ] || problems="$problems exit status $status, expected $expected_status;"
    [ ! -s "$work/out" ] || problems="$problems wrote to standard output: $(head -c 300 "$work/out");"
    [ ! -s "$work/err" ] || problems="$problems wrote to standard error: $(head -c 300 "$work/err");"
    # shellcheck disable=SC2010,SC2012 # the names are only compared and shown
    made=$(ls -A | grep -vxF -e test.txt -e "$names_before" | tr '\n' ' ')
    [ -z "$made" ] || problems="$problems it made more than test.txt: $made;"
    case $state in
    empty)
        [ -f "$file" ] && [ ! -s "$file" ] || problems="$problems $file is not an empty file;"
        ;;
    unchanged)
        [ "$(snapshot)" = "$before" ] || problems="$problems the directory changed;"
        ;;
    *)
        if [ -f "$file" ] && [ ! -L "$file" ]; then
            bytes=$(hex "$file")
            if [ "$state" = prefix ]; then
                whole=$(printf TEST | hex)
                case $whole in
                "$bytes"*) ;;
                *) problems="$problems $file holds bytes [$bytes], not a prefix of TEST;" ;;
                esac
            else
                expected=$(printf %s "$state" | hex)
                [ "$bytes" = "$expected" ] || problems="$problems $file holds bytes [$bytes], expected [$expected];"
            fi
        else
            problems="$problems $file is not a regular file;"
        fi
        ;;
    esac
    [ -z "$problems" ] || fail "$problems"
}

# mode_is OCTAL: test.txt has these permissions.
mode_is() {
    mode=$(stat -c %a test.txt)
    [ "$mode" = "$1" ] || fail " test.txt has mode $mode, expected $1"
}

# same_file: test.txt is the file that stood there: the same inode, mode, link
# count and owner, as when it is emptied in place rather than replaced.
same_file() {
    after=$(identity test.txt)
    [ "$after" = "$identity_before" ] ||
        fail " test.txt is not the same file: inode, mode, links, owner [$after], before [$identity_before]"
}

# holds FILE BYTES: FILE holds exactly BYTES.
holds() {
    [ "$(hex "$1")" = "$(printf %s "$2" | hex)" ] || fail " $1 holds bytes [$(hex "$1")], expected those of $2"
}

# still_link: test.txt is still the symbolic link to ../elsewhere/target.
still_link() {
    if [ ! -L test.txt ] || [ "$(readlink test.txt)" != ../elsewhere/target ]; then
        fail " test.txt is no longer the link to ../elsewhere/target"
    fi
}

hex() {
    od -An -tx1 "$@" | tr -d ' \n'
}

# --- Injected system-call failures (Linux, strace) -------------------------------

# calls ROLE TRACE: the system calls in TRACE, a trace of one sound run made
# with strace -y (which shows each descriptor's file), that belong to ROLE, as
# "NAME N" for the Nth call of that name: open, the call that opened test.txt
# in the working directory for writing, however it named it; write, a call that
# wrote to it; close, the call that closed it; helper, any other call the C
# library made for the stream between the open and the close, but brk, which
# the kernel never fails with an error.
calls() {
    awk -v role="$1" -v file="$(pwd -P)/test.txt" '
        { name = $0; sub(/\(.*/, "", name); count[name]++ }
        !fd && name ~ /^(open|openat|openat2|creat)$/ && /O_WRONLY|O_RDWR|^creat/ &&
            substr($0, length($0) - length(file) - 1) == "<" file ">" {
            fd = $0
            sub(/.* = /, "", fd)
            sub(/<.*/, "", fd)
            if (role == "open") print name, count[name]
            next
        }
        fd && index($0, "close(" fd "<") == 1 {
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
        skip "not applicable under ${emulator%% *}: strace would see the emulator's system calls, not the program's"
    fi
    command -v strace >/dev/null || broken "find strace (Debian package strace)"
    traces=$work/traces
    must mkdir "$traces"
    [ -z "$as_user" ] || must chown "$unprivileged" "$traces"

    older_file
    trace_file=$traces/sound
    trace_options=-y
    context="the traced run"
    run
    expect 0 TEST
    found=$(calls "$1" "$traces/sound")
    if [ -z "$found" ]; then
        [ "$1" = helper ] || fail " no $1 call on test.txt in the trace: $(cat "$traces/sound")"
        skip "not applicable: this C library makes no other call for the stream"
    fi

    while read -r name nth; do
        for error in $2; do
            context="$name call $nth failing with $error"
            fresh_directory
            older_file
            trace_file=$traces/injected
            trace_options="-e trace=$name -e inject=$name:error=$error:when=$nth"
            run
            grep -q 'INJECTED' "$traces/injected" || broken "inject the fault: $(cat "$traces/injected")"
            expect "$3" "$4"
            printf 'ok: %s, exit status %s\n' "$context" "$status"
        done
    done <<EOF
$found
EOF
}

# --- Injected file-system faults (faultfs, any platform) ---------------------------

# faulty OPERATION ERRORS STATUS STATE: with an older file, run the program in a
# working directory served by faultfs (see faultfs.c): once as it is, when the
# run must be sound, then failing OPERATION on test.txt with each of ERRORS in
# turn, when every run must end as expect STATUS STATE says, seen in the real
# folder behind it.
faulty() {
    [ -n "${TESTFILE_FAULTFS:-}" ] ||
        skip "not run: faultfs was not built; it needs pkg-config and libfuse3-dev when configuring"
    [ "$(id -u)" -eq 0 ] || skip "not run: mounting faultfs needs root"
    [ -c /dev/fuse ] || skip "not run: there is no /dev/fuse"
    for error in none $2; do
        context="$1 failing with $error"
        [ "$error" != none ] || context="in faultfs, no fault"
        fresh_directory
        cd "$work"
        must rm -rf backing
        must mkdir backing
        (cd backing && older_file)
        "$TESTFILE_FAULTFS" "$work/backing" "$work/case" "$1" "$error" 2>"$work/faultfs.log" &
        faultfs=$!
        tries=0
        until mountpoint -q "$work/case"; do
            tries=$((tries + 1))
            if [ "$tries" -gt 100 ] || ! kill -0 "$faultfs" 2>/dev/null; then
                broken "mount faultfs: $(cat "$work/faultfs.log")"
            fi
            sleep 0.05
        done
        mounted=$work/case
        cd "$work/case"
        observed=$work/backing
        run
        cd "$work"
        must umount "$work/case"
        mounted=
        wait "$faultfs" || broken "run faultfs: $(cat "$work/faultfs.log")"
        cd "$work/backing"
        if [ "$error" = none ]; then
            expect 0 TEST
            # Every sound run writes through faultfs; one that it did not see
            # means that faultfs is not doing its work.
            grep -q "saw write " "$work/faultfs.log" ||
                broken "see the program's writes in faultfs; it said: $(cat "$work/faultfs.log")"
            grep -qx "faultfs: saw $1 /test.txt" "$work/faultfs.log" ||
                skip "not applicable: the program makes no $1 call on test.txt, so a fault there cannot reach it"
        else
            # The sound run made the call; a run that did not is faultfs's failure.
            grep -q "injected $error into $1" "$work/faultfs.log" ||
                broken "inject $error into the $1 of test.txt; faultfs said: $(cat "$work/faultfs.log")"
            expect "$3" "$4"
        fi
        printf 'ok: %s, exit status %s\n' "$context" "$status"
        observed=.
    done
}

# Empty, blank, spaced, multi-line, option-like, glob-like, not UTF-8, long, and many.
run_with_odd_arguments() {
    # shellcheck disable=SC2046 # split on purpose: five hundred more arguments
    run '' ' ' 'a b' "$(printf 'x\ny')" -- - --help '/?' '*' "$(printf '\377')" "$(printf '%04000d' 0)" $(seq 500)
}

# --- Cases --------------------------------------------------------------------
# One line each: the name, then the condition in a fresh working directory, the
# run, the outcome.

table() {
    cat <<'EOF'
no-file                 :                                              ; run                    ; expect 0 TEST
older-longer-file       older_file                                     ; run                    ; expect 0 TEST
same-content            printf TEST >test.txt                          ; run                    ; expect 0 TEST
one-argument            :                                              ; run --help             ; expect 0 TEST
odd-arguments           :                                              ; run_with_odd_arguments ; expect 0 TEST
name-is-directory       mkdir test.txt; printf x >test.txt/kept        ; run                    ; expect 1 unchanged
read-only-file          older_file; chmod a-w test.txt                 ; run                    ; expect 1 unchanged
directory-not-writable  chmod a-w .                                    ; run                    ; expect 1 unchanged
link-to-full-device     not_under_wine "Windows has no /dev/full"; ln -s /dev/full test.txt ; run ; expect 1 unchanged
file-size-limit-0       size_limit 0; older_file                       ; run                    ; expect 1 empty
file-size-limit-1       size_limit 1; older_file                       ; run                    ; expect 1 T
file-size-limit-2       size_limit 2; older_file                       ; run                    ; expect 1 TE
file-size-limit-3       size_limit 3; older_file                       ; run                    ; expect 1 TES
file-size-limit-4       size_limit 4; older_file                       ; run                    ; expect 0 TEST
full-volume             on_full_volume                                 ; run                    ; expect 1 empty
sparse-on-full-volume   on_full_volume; truncate -s 100 test.txt       ; run                    ; expect 1 empty
read-only-holding-test  printf TEST >test.txt; chmod a-w test.txt      ; run                    ; expect 1 unchanged
write-only-file         not_under_wine "it cannot open a write-only file"; older_file; chmod 200 test.txt ; run ; expect 0 TEST; mode_is 200
new-file-mode-022       run_umask=022                                  ; run                    ; expect 0 TEST; mode_is 644
new-file-mode-002       not_under_wine "its server creates the file, under its own umask"; run_umask=002 ; run ; expect 0 TEST; mode_is 664
new-file-mode-077       not_under_wine "its server creates the file, under its own umask"; run_umask=077 ; run ; expect 0 TEST; mode_is 600
rewritten-in-place      older_file; chmod 600 test.txt; ln test.txt other ; run                 ; expect 0 TEST; same_file; holds other TEST
through-symbolic-link   link_elsewhere older                           ; run                    ; expect 0 TEST ../elsewhere/target; still_link
link-to-missing-target  link_elsewhere                                 ; run                    ; expect 0 TEST ../elsewhere/target; still_link
stdin-held-open         stdin_held=yes                                 ; run                    ; expect 0 TEST
# The call that fails, found by its part in a traced run; the errors it fails with.
open-fails              injected open   "EACCES EMFILE ENOSPC" 1 unchanged
write-fails             injected write  "EIO ENOSPC EDQUOT"    1 prefix
write-interrupted       injected write  EINTR                  any sound
close-fails             injected close  "EIO EDQUOT EINTR"     1 prefix
helper-fails            injected helper "ENOMEM EIO"           any sound
# The file-system operation that fails on test.txt; the errors it fails with.
fs-open-fails           faulty open     "EACCES EIO"   1 unchanged
fs-write-fails          faulty write    "EIO ENOSPC"   1 prefix
fs-short-write          faulty write    short          any sound
fs-close-fails          not_under_wine "it drops the errors of a close"; faulty flush EIO 1 prefix
fs-truncate-fails       not_under_wine "its server ignores a failed truncate when it opens a file"; faulty truncate EIO 1 unchanged
EOF
}

if [ "$1" = --list ]; then
    table | awk '!/^#/ && NF { print $1 }'
    exit 0
fi
[ $# -ge 2 ] || usage
case_name=$1 program=$2
shift 2
emulator=$*
case $program in
*.exe) platform=windows ;;
*) platform=linux ;;
esac
body=$(table | awk -v name="$case_name" '$1 == name { sub(/^[^ ]+ +/, ""); print }')
[ -n "$body" ] || { printf 'no such case: %s\n' "$case_name" >&2; exit 2; }

trap finish EXIT
trap 'exit 1' HUP INT TERM
prepare "$program"
eval "$body"
