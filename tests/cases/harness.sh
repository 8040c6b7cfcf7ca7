# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The core of the harness that runs the cases of tests/cases/cases.txt, sourced by
# tests/cases/case.sh: the verdicts, the case's directory and its cleanup, the run of
# the program with its bounds, and what the judgement of what it left is made
# of. The table's words are in tests/cases/vocabulary.sh, strace's faults in
# tests/cases/inject.sh and faultfs's in tests/cases/faultfs.sh.
#
# How a case ends, as its exit status. This is the one place that says it;
# case.sh, tests/CMakeLists.txt, tests/mutants/mutants.sh and CONTRIBUTING.md refer here.
#   0   passed.
#   1   failed: the program broke the case.
#   77  skipped: the case does not apply here, and says why. CTest knows it as
#       the tests' SKIP_RETURN_CODE.
#   99  broken: the harness itself broke. A setup step failed, a tool is
#       missing, a word of the table is wrong, the program could not be
#       started at all, or its emulator printed on its own. That proves
#       nothing about the program, so it is never a pass, a skip or a caught
#       fault: CTest counts it as a failure, and tests/mutants/mutants.sh stops.
# case.sh ends with 2 when it is called wrongly or the table has a line that it
# cannot read, before any case starts; that too is a broken harness.
#
# case.sh sets what the case is: case_name, platform, emulator, and the row's
# columns: where, given, run and expect.
# shellcheck disable=SC2154,SC2034 # what a run saw, read in vocabulary.sh

# shellcheck source=common.sh
. "$ROOT/tests/cases/common.sh"
# shellcheck source=../../scripts/packages.sh
. "$ROOT/scripts/packages.sh"

# --- Verdicts -----------------------------------------------------------------

verdict= # how the case ended, once it has
reason=  # why it was skipped
context= # which of several runs in one case failed
fail() {
    printf 'FAIL %s%s:%s\n' "$case_name" "${context:+ ($context)}" "$1" >&2
    verdict=failed
    exit 1
}
skip() {
    printf 'SKIP %s: %s\n' "$case_name" "$1"
    verdict=skipped reason=$1
    exit 77 # the SKIP_RETURN_CODE the tests are registered with
}
broken() {
    printf 'BROKEN %s%s: the harness could not %s\n' "$case_name" "${context:+ ($context)}" "$1" >&2
    verdict=broken
    exit 99
}
# must COMMAND...: a setup step; its failure is the harness's, not the program's.
must() {
    "$@" || broken "$*"
}
# need COMMAND...: the harness's tools; a missing one is named with its package.
need() {
    absent=$(missing "$@")
    [ -z "$absent" ] || broken "find $(printf '%s' "$absent" | tr '\n' ' ')"
}

# --- The case's directory -----------------------------------------------------

# Each case works in a directory of its own in TMPDIR, which it holds locked for as
# long as it lives. A case that was killed (by CTest's timeout, say) cannot
# clean up; the next case to start takes its directory away.
work=
volume=
holder=
mounted=
foreign=
hold_open_pid= # the program that holds a file open for the run (held_open)
held=          # and that file

# sweep DIR: the directories in DIR of cases that are gone, with what they mounted.
sweep() {
    for stale in "$1"/testfile.??????; do
        if [ ! -d "$stale" ] || [ ! -O "$stale" ] || [ ! -e "$stale/lock" ]; then
            continue
        fi
        # The lock is gone when its case is ending, and held while it runs.
        (exec 8<"$stale/lock" && flock -n 8) 2>/dev/null || continue
        for point in "$stale/case" "$stale/volume"; do
            ! mountpoint -q "$point" 2>/dev/null || unmount -l "$point" || return 1
        done
        # Another case may be sweeping it too.
        chmod -R u+w "$stale" 2>/dev/null
        rm -rf "$stale" 2>/dev/null
        [ ! -e "$stale" ] || return 1
    done
}

# prepare PROGRAM: the case's directory, world-readable so that the unprivileged
# user can reach it whatever the caller's umask, holding a copy of PROGRAM, the
# run's own home and an empty working directory.
prepare() {
    umask 022
    tmp=${TMPDIR:-/tmp}
    need flock mountpoint
    sweep "$tmp" || broken "take away the directories that killed cases left in $tmp"
    work=$(mktemp -d "$tmp/testfile.XXXXXX") || broken "make a temporary directory in $tmp"
    # Locked under another name first, so that no sweep sees it unlocked.
    exec 9>"$work/lock.new"
    flock -n 9 || broken "lock $work"
    must mv "$work/lock.new" "$work/lock"
    must chmod 755 "$work"
    must cp "$1" "$work/"
    program=$work/${1##*/}
    must chmod 755 "$program"
    if [ "$platform" = windows ]; then
        [ -n "${WINEPREFIX:-}" ] || broken "run Wine: WINEPREFIX is not set (tests/cases/wine-prefix.sh makes the prefix)"
        home=$WINEPREFIX/home # made with the prefix, and its font cache with it
    else
        home=$work/home
        must mkdir -p "$home/tmp"
        [ -z "$as_user" ] || must chown -R "$unprivileged" "$home"
    fi
    launchable
    fresh_directory
}

# launchable: the tools of a run are here, and a program in the case's directory
# can be started in the run's environment: a TMPDIR mounted noexec, say, would
# make every run fail for a reason that is not the program's.
launchable() {
    need timeout prlimit env ${as_user:+setpriv}
    # shellcheck disable=SC2086 # the emulator's first word is its command
    [ -z "$emulator" ] || need ${emulator%% *}
    # Debian's wine starts the 64-bit loader from its own package.
    [ "${emulator%% *}" != wine ] || need /usr/lib/wine/wine64
    locale_usable || broken "use the locale $run_locale: $(env -i LC_ALL="$run_locale" locale charmap 2>&1 | head -c 300)"
    printf '#!/bin/sh\nexit 0\n' >"$work/probe" || broken "write $work/probe"
    must chmod 755 "$work/probe"
    # shellcheck disable=SC2086 # a list of words
    if ! (cd "$work" && clean_env "$home" timeout 10 $as_user "$work/probe") </dev/null >"$work/probe.out" 2>&1; then
        broken "start a program in $work: $(head -c 300 "$work/probe.out") (is ${TMPDIR:-/tmp} mounted noexec?)"
    fi
    must rm "$work/probe" "$work/probe.out"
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

# unmount [-l] POINT: as root, umount; as an ordinary user, fusermount3,
# which unmounts the FUSE file systems that the user mounted. With -l, lazily.
unmount() {
    if [ "$(id -u)" -eq 0 ]; then
        umount "$@"
    elif [ "$1" = -l ]; then
        fusermount3 -u -z "$2"
    else
        fusermount3 -u "$1"
    fi
}

# process_gone PID: the process has ended: it is not there, or it is a child
# of this shell that has ended and not yet been waited for.
process_gone() {
    state=$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null) || return 0
    [ -z "$state" ] || [ "$state" = Z ]
}

# let_go: the harness closes its end of the holder's input (descriptor 4),
# so the holder lets go of the file and exits. A holder still there after
# 10 s is killed.
let_go() {
    exec 4>&-
    tries=0
    while ! process_gone "$hold_open_pid" && [ "$tries" -lt 100 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    kill -KILL "$hold_open_pid" 2>/dev/null
    wait "$hold_open_pid" 2>/dev/null
    hold_open_pid=
}

cleanup() {
    cd /
    [ -z "$hold_open_pid" ] || let_go
    # Lazily, should a lingering process still hold them.
    [ -z "$mounted" ] || unmount "$mounted" || unmount -l "$mounted" || return
    if [ -n "$holder" ]; then
        # Its namespace, and the volume with it, goes with its last process.
        kill "$holder" 2>/dev/null
        wait "$holder" 2>/dev/null
    elif [ -n "$volume" ]; then
        umount "$volume" || umount -l "$volume" || return
    fi
    [ -z "$work" ] || { chmod -R u+w "$work" && rm -rf "$work"; }
}

# finish: the EXIT trap. Any exit that is not a verdict is a command of the
# harness that failed under set -e, and so a broken harness.
finish() {
    status=$?
    set +e
    if ! cleanup; then
        printf 'BROKEN %s: the harness could not clean up %s\n' "$case_name" "$work" >&2
        status=99
    elif [ -n "${signalled:-}" ]; then
        printf 'BROKEN %s: ended by a signal\n' "$case_name" >&2
        status=99
    elif [ "$status" -ne 0 ] && [ -z "$verdict" ]; then
        printf 'BROKEN %s: a command of the harness failed (exit status %s)\n' "$case_name" "$status" >&2
        status=99
    fi
    # For tests/mutants/mutants.sh, which must tell a catch from a skip (and why)
    # and a broken harness.
    [ -z "${TESTFILE_STATUS_DIR:-}" ] || printf '%s %s\n' "$status" "$reason" >"$TESTFILE_STATUS_DIR/$case_name"
    exit "$status"
}

# --- The run of the program ----------------------------------------------------

file_size_limit=1048576 # bytes: no run may make a file longer, and so fill a disk
time_limit=20           # seconds: no run may take longer
trace_file=             # strace writes its trace here, when set
trace_options=          # and is given these options
run_umask=022           # the umask the program runs under
stdin_held=             # set: standard input is a pipe whose writer stays open
stdin_line="a line of input that is not the program's" # waits in a held stdin
pwd_of=                 # set: the PWD the run is given, instead of its own
observed=.              # where the run's outcome is seen: the working directory, or what backs it

# run_program [ARG...]: run the program here with these arguments and keep its status
# and output. Its output reaches the harness through FIFOs, so that a file-size
# limit on the program cannot hide what it prints, and only the first 64 KiB of
# each stream is kept. The command that runs it is built by the steps below.
run_program() {
    if [ -n "$as_user" ]; then
        must chown -R "$unprivileged" .
        # But for the file that is someone else's.
        [ -z "$foreign" ] || must chown 0:0 "$foreign"
    fi
    case $expect in
    *unchanged*) before=$(cd "$observed" && snapshot) ;;
    esac
    names_before=$(cd "$observed" && ls -A)
    identity_before=$(cd "$observed" && identity test.txt)
    must mkfifo "$work/out.fifo" "$work/err.fifo"
    head -c 65536 <"$work/out.fifo" >"$work/out" 4>&- &
    readers=$!
    head -c 65536 <"$work/err.fifo" >"$work/err" 4>&- &
    readers="$readers $!"
    stdin=/dev/null
    if [ -n "$stdin_held" ]; then
        # The harness holds the writer end (opened read-write, which does not
        # wait for a reader) for as long as the run lasts, with a line waiting
        # in the pipe: a program that reads it takes the line at once, or
        # waits for more.
        stdin=$work/in.fifo
        must mkfifo "$stdin"
        exec 3<>"$stdin"
        printf '%s\n' "$stdin_line" >&3 || broken "write to $stdin"
    fi
    set +e
    (
        exec 3>&- 4>&- 9>&-
        umask "$run_umask"
        trap '' XFSZ # past the size limit: a failed write, not a signal
        under_emulator "$program" "$@"
    ) <"$stdin" >"$work/out.fifo" 2>"$work/err.fifo"
    status=$?
    set -e
    if [ -n "$stdin_held" ]; then
        # Whatever the program did not read is still there; reading it must not
        # wait, as the harness's own end keeps the pipe open.
        left=$(dd if="$stdin" iflag=nonblock bs=4096 count=1 2>/dev/null || true)
    fi
    exec 3>&-
    # shellcheck disable=SC2086 # a list of process IDs
    wait $readers
    must rm -f "$work/out.fifo" "$work/err.fifo" "$work/in.fifo"
    # A file that was let go during the run was not held for all of it.
    if [ -n "$hold_open_pid" ] && { process_gone "$hold_open_pid" || [ "$(tr -d '\r' <"$work/hold.out")" != held ]; }; then
        broken "hold $held open for the whole run: hold-open.exe let go, saying [$(head -c 300 "$work/hold.out")]"
    fi
    case $status in
    124 | 137)
        fail " still running after $time_limit s${stdin_held:+ with its standard input held open}: the harness's bound on a run ended it"
        ;;
    126 | 127)
        # One of the harness's own commands could not start the next.
        case $(head -c 100 "$work/err") in
        timeout:* | prlimit:* | setpriv:* | env:* | strace:*) broken "start the program: $(head -c 300 "$work/err")" ;;
        esac
        ;;
    esac
    # Wine says so when it cannot enter the working directory (a locale whose
    # character set cannot spell its name), and starts the program elsewhere.
    if [ "$platform" = windows ] && grep -q 'could not open working directory' "$work/err"; then
        broken "run the program in its working directory under the locale $run_locale: $(head -c 300 "$work/err")"
    fi
    # What an emulator says of itself (Wine's loader too, which glibc's ld.so
    # runs) is not the program's output: such a run proves nothing.
    # Its own name among them: the emulator's command, less its directory.
    emulator_name=${emulator%% *} && emulator_name=${emulator_name##*/}
    if [ -n "$emulator" ] && grep -Eq "^($emulator_name|wine|wine64|wineserver|qemu-[a-z0-9_]+)( client error)?:"'|^Fontconfig (error|warning):|^[0-9a-f]{4}:(err|fixme|warn):|^Inconsistency detected by ld\.so:' "$work/err"; then
        broken "run the program: ${emulator%% *} printed on its own: $(head -c 300 "$work/err")"
    fi
    [ -z "$stdin_held" ] || [ "$left" = "$stdin_line" ] ||
        fail " read its standard input, a pipe held open: of the line waiting there, [$left] is left"
}

# The steps of a run, from the inside out: each puts its wrapper around the
# command it is given and hands it to the next, and the last one runs it.
#   under_emulator     the program's own emulator (qemu-user, Wine), if any
#   under_tracer       strace, when a case injects faults; it traces what the
#                      user's process does, so it runs as that user
#   as_run_user        the unprivileged user, under root (see common.sh)
#   under_size_limit   the bound on the bytes of any file the run writes; a
#                      limit is inherited, so it holds through all inside it
#   under_time_bound   the bound on the run's time, around all the others, so
#                      that it ends the whole run, emulator and all
#   in_run_environment the run's environment and locale (clean_env in
#                      common.sh), made last, so that nothing of the caller's
#                      reaches any of the steps inside

under_emulator() {
    # shellcheck disable=SC2086 # the emulator is a list of words
    under_tracer $emulator "$@"
}

under_tracer() {
    # shellcheck disable=SC2086 # a list of options
    [ -z "$trace_file" ] || set -- strace -qq -o "$trace_file" $trace_options "$@"
    as_run_user "$@"
}

as_run_user() {
    # shellcheck disable=SC2086 # a list of words
    under_size_limit $as_user "$@"
}

under_size_limit() {
    under_time_bound prlimit --fsize="$file_size_limit" "$@"
}

under_time_bound() {
    in_run_environment timeout -k 5 "$time_limit" "$@"
}

in_run_environment() {
    # Wine hands a Windows program WINEPWD as its PWD.
    [ -z "$pwd_of" ] || set -- PWD="$pwd_of" ${WINEPREFIX:+WINEPWD="$pwd_of"} "$@"
    clean_env "$home" "$@"
}

# --- What the judgement is made of -------------------------------------------

# identity FILE: what a file keeps when it is rewritten in place: its inode,
# mode, link count and owner.
identity() {
    [ ! -e "$1" ] || stat -c '%i %a %h %u:%g' "$1"
}

# What stands in the working directory: names, kinds, modes, owners, times, bytes.
snapshot() {
    tar -cf "$work/snapshot.tar" . || broken "take a snapshot of $(pwd) with tar"
    cksum <"$work/snapshot.tar"
    rm -f "$work/snapshot.tar"
}

# hex [FILE]: the bytes of FILE (or standard input) in hex. A file its owner may
# only write (mode 200) is read with its read bit set for the moment, as root
# would read it anyway.
hex() {
    if [ $# -eq 1 ] && [ ! -r "$1" ] && [ -O "$1" ]; then
        kept=$(stat -c %a "$1")
        must chmod u+r "$1"
        od -An -tx1 "$1" | tr -d ' \n'
        must chmod "$kept" "$1"
    else
        od -An -tx1 "$@" | tr -d ' \n'
    fi
}
