# shellcheck shell=sh
# The machinery of the cases in tests/cases.txt, sourced by tests/case.sh:
# the case's folder, the conditions, the runs of the program, the judgement of
# what they left, and the two ways of failing a call under the program: strace
# (the system call) and faultfs (the file-system operation).
#
# A case ends in one of four ways: 0 it passed; 1 the program broke it (fail);
# 77 it does not apply here, and says why (skip); 99 the harness itself broke
# (broken): a setup step failed, a tool is missing, the program could not be
# started at all, or its emulator printed on its own; that proves nothing about
# the program.
#
# case.sh sets what the case is: case_name, platform, emulator, and the row's
# given (the condition) and outcome (the expect column).
# shellcheck disable=SC2154

# shellcheck source=common.sh
. "$ROOT/tests/common.sh"
# shellcheck source=../scripts/packages.sh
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

# --- The case's folder ------------------------------------------------------------

# Each case works in a folder of its own in TMPDIR, which it holds locked for as
# long as it lives. A case that was killed (by CTest's timeout, say) cannot
# clean up; the next case to start takes its folder away.
work=
volume=
holder=
mounted=
foreign=

# sweep DIR: the folders in DIR of cases that are gone, with what they mounted.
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

# prepare PROGRAM: the case's folder, world-readable so that the unprivileged
# user can reach it whatever the caller's umask, holding a copy of PROGRAM, the
# run's own home and an empty working directory.
prepare() {
    umask 022
    tmp=${TMPDIR:-/tmp}
    need flock mountpoint
    sweep "$tmp" || broken "take away the folders that killed cases left in $tmp"
    work=$(mktemp -d "$tmp/testfile.XXXXXX") || broken "make a temporary folder in $tmp"
    # Locked under another name first, so that no sweep sees it unlocked.
    exec 9>"$work/lock.new"
    flock -n 9 || broken "lock $work"
    must mv "$work/lock.new" "$work/lock"
    must chmod 755 "$work"
    must cp "$1" "$work/"
    program=$work/${1##*/}
    must chmod 755 "$program"
    if [ "$platform" = windows ]; then
        [ -n "${WINEPREFIX:-}" ] || broken "run Wine: WINEPREFIX is not set (tests/wine-prefix.sh makes the prefix)"
        home=$WINEPREFIX/home # made with the prefix, and its font cache with it
    else
        home=$work/home
        must mkdir -p "$home/tmp"
        [ -z "$as_user" ] || must chown -R "$unprivileged" "$home"
    fi
    launchable
    fresh_directory
}

# launchable: the tools of a run are here, and a program in the case's folder
# can be started in the run's environment: a TMPDIR mounted noexec, say, would
# make every run fail for a reason that is not the program's.
launchable() {
    need timeout prlimit env ${as_user:+setpriv}
    # shellcheck disable=SC2086 # the emulator's first word is its command
    [ -z "$emulator" ] || need ${emulator%% *}
    [ "$platform" != windows ] || need /usr/lib/wine/wine64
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

cleanup() {
    cd /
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
    # For tests/mutants.sh, which must tell a catch (1) from a skip (77, and
    # why) and a broken harness (99).
    [ -z "${TESTFILE_STATUS_DIR:-}" ] || printf '%s %s\n' "$status" "$reason" >"$TESTFILE_STATUS_DIR/$case_name"
    exit "$status"
}

# steps TEXT: the commands of a column of the table, ";" between two, each a
# function here or a plain command, split into words (no quoting, no globs).
steps() {
    rest=$1
    while [ -n "$rest" ]; do
        step=${rest%%;*}
        case $rest in
        *\;*) rest=${rest#*;} ;;
        *) rest= ;;
        esac
        set -f
        # shellcheck disable=SC2086 # a command and its words
        set -- $step
        set +f
        [ $# -eq 0 ] || "$@"
    done
}

# --- Conditions (the "given" column) ------------------------------------------------

file_size_limit=1048576 # bytes: no run may make a file longer, and so fill a disk
time_limit=20           # seconds: no run may take longer
trace_file=             # strace writes its trace here, when set
trace_options=          # and is given these options
run_umask=022           # the umask the program runs under
stdin_held=             # set: standard input is a pipe whose writer stays open
pwd_of=                 # set: the PWD the run is given, instead of its own
observed=.              # where the run's outcome is seen: the working directory, or what backs it

# older_file: a hundred bytes in four lines, longer than what the program writes.
older_file() {
    printf 'line %02d of an older file\n' 1 2 3 4 >test.txt
}

# put FILE BYTES: FILE holds exactly BYTES.
put() {
    printf %s "$2" >"$1"
}

# size_limit BYTES: the program may not make a file longer than BYTES.
size_limit() {
    file_size_limit=$1
}

# umask_of MASK: the program runs under umask MASK.
umask_of() {
    run_umask=$1
}

# hold_stdin: standard input is a pipe whose writer stays open, as a terminal or
# a caller's pipe is: a program that reads it waits.
hold_stdin() {
    stdin_held=yes
}

# stale_pwd: the environment's PWD names another folder, which the program may
# write to, and must not.
stale_pwd() {
    must mkdir "$work/elsewhere"
    [ -z "$as_user" ] || must chown "$unprivileged" "$work/elsewhere"
    pwd_of=$work/elsewhere
}

# deep_directory BYTES: work in a folder whose path is longer than BYTES, far
# beyond any path buffer a program might keep.
deep_directory() {
    level=$(printf '%0100d' 0)
    while [ "$(pwd -P | wc -c)" -le "$1" ]; do
        must mkdir "$level"
        cd "$level"
    done
}

# link_elsewhere [older]: test.txt is a symbolic link to ../elsewhere/target, in a
# folder the program may write to; with older, the target holds an older file.
link_elsewhere() {
    must mkdir "$work/elsewhere"
    [ "${1:-}" != older ] || (cd "$work/elsewhere" && older_file && mv test.txt target)
    [ -z "$as_user" ] || must chown -R "$unprivileged" "$work/elsewhere"
    must ln -s ../elsewhere/target test.txt
}

# someone_elses FILE: FILE belongs to another user than the run's (root), in a
# folder that the run's user owns: a file it may neither write nor keep from
# being removed.
someone_elses() {
    [ -n "$as_user" ] || skip "not run: only root can give a file to another user"
    foreign=$1
}

# on_full_volume: work in a tiny file system that is already full.
on_full_volume() {
    need mount
    must mkdir "$work/volume"
    if [ "$(id -u)" -eq 0 ]; then
        must mount -t tmpfs -o size=4k,mode=755 tmpfs "$work/volume"
        volume=$work/volume
    else
        user_volume "$work/volume"
    fi
    cd "$volume"
    # Filled only when it is the small volume, not the disk under it.
    [ "$(stat -f -c %T .)" = tmpfs ] || broken "mount a tmpfs at $work/volume"
    cat /dev/zero >filler 2>/dev/null || true
    # Asked of the file system itself: df finds its mount by path, which is
    # not the path of a volume in another namespace.
    [ "$(stat -f -c %a .)" -eq 0 ] || broken "fill the volume"
}

# user_volume POINT: for an ordinary user, a tmpfs mounted at POINT in a mount
# namespace of its own, inside a user namespace where the user is root. A
# process holds it there until the case ends (it waits for the case's lock);
# the case reaches it through that process's view of the files, so that the
# program still runs as the user, outside any namespace.
user_volume() {
    need unshare flock
    if ! said=$(unshare --user --map-root-user true 2>&1); then
        skip "not run: this user may not make a user namespace, to mount a small volume in ($said): $(userns_forbidden)"
    fi
    # shellcheck disable=SC2016 # expanded by the holder
    unshare --user --map-root-user --mount sh -c 'mount -t tmpfs -o size=4k,mode=755 tmpfs "$1" &&
        echo mounted && exec flock -s "$2" true' sh "$1" "$work/lock" >"$work/volume.log" 2>&1 9>&- </dev/null &
    holder=$!
    tries=0
    until grep -qx mounted "$work/volume.log"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$holder" 2>/dev/null; then
            broken "mount a tmpfs in a user namespace: $(cat "$work/volume.log")"
        fi
        sleep 0.05
    done
    volume=/proc/$holder/root$1
}

# userns_forbidden: the setting that keeps this user from making a user
# namespace, or the ones that may when none of them is known to.
userns_forbidden() {
    if [ "$(cat /proc/sys/user/max_user_namespaces 2>/dev/null)" = 0 ]; then
        echo "the sysctl user.max_user_namespaces is 0"
    elif [ "$(cat /proc/sys/kernel/unprivileged_userns_clone 2>/dev/null)" = 0 ]; then
        echo "the sysctl kernel.unprivileged_userns_clone is 0"
    elif [ "$(cat /proc/sys/kernel/apparmor_restrict_unprivileged_userns 2>/dev/null)" = 1 ]; then
        echo "the sysctl kernel.apparmor_restrict_unprivileged_userns is 1"
    else
        echo "a container's seccomp policy, or user.max_user_namespaces used up"
    fi
}

# --- Run ------------------------------------------------------------------------

# run [ARG...]: run the program here with these arguments and keep its status
# and output. From the inside out: the program, its emulator, the tracer, a
# clean environment, the user, the bound on the bytes of any file it writes, and
# the bound on its time. Its output reaches the harness through FIFOs, so that a
# file-size limit on the program cannot hide what it prints, and only the first
# 64 KiB of each stream is kept.
run() {
    if [ -n "$as_user" ]; then
        must chown -R "$unprivileged" .
        # But for the file that is someone else's.
        [ -z "$foreign" ] || must chown 0:0 "$foreign"
    fi
    case $outcome in
    *unchanged*) before=$(cd "$observed" && snapshot) ;;
    esac
    names_before=$(cd "$observed" && ls -A)
    identity_before=$(cd "$observed" && identity test.txt)
    must mkfifo "$work/out.fifo" "$work/err.fifo"
    head -c 65536 <"$work/out.fifo" >"$work/out" &
    readers=$!
    head -c 65536 <"$work/err.fifo" >"$work/err" &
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
        exec 3>&- 9>&-
        umask "$run_umask"
        trap '' XFSZ # past the size limit: a failed write, not a signal
        # shellcheck disable=SC2086 # the emulator is a list of words
        set -- $emulator "$program" "$@"
        # shellcheck disable=SC2086 # a list of options
        [ -z "$trace_file" ] || set -- strace -qq -o "$trace_file" $trace_options "$@"
        # shellcheck disable=SC2086 # a list of words
        set -- $as_user "$@"
        set -- timeout -k 5 "$time_limit" prlimit --fsize="$file_size_limit" "$@"
        # Wine hands a Windows program WINEPWD as its PWD.
        [ -z "$pwd_of" ] || set -- PWD="$pwd_of" ${WINEPREFIX:+WINEPWD="$pwd_of"} "$@"
        clean_env "$home" "$@"
    ) <"$stdin" >"$work/out.fifo" 2>"$work/err.fifo"
    status=$?
    set -e
    exec 3>&-
    # shellcheck disable=SC2086 # a list of process IDs
    wait $readers
    must rm -f "$work/out.fifo" "$work/err.fifo" "$work/in.fifo"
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
    # What an emulator says of itself (Wine's loader too, which glibc's ld.so
    # runs) is not the program's output: such a run proves nothing.
    if [ -n "$emulator" ] && grep -Eq '^(wine|wine64|wineserver|qemu-[a-z0-9_]+)( client error)?:|^Fontconfig (error|warning):|^[0-9a-f]{4}:(err|fixme|warn):|^Inconsistency detected by ld\.so:' "$work/err"; then
        broken "run the program: ${emulator%% *} printed on its own: $(head -c 300 "$work/err")"
    fi
}

# Empty, blank, spaced, multi-line, option-like, glob-like, not UTF-8, long, and many.
run_with_odd_arguments() {
    # shellcheck disable=SC2046 # split on purpose: five hundred more arguments
    run '' ' ' 'a b' "$(printf 'x\ny')" -- - --help '/?' '*' "$(printf '\377')" "$(printf '%04000d' 0)" $(seq 500)
}

# --- Expect (the "expect" column) ---------------------------------------------------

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

# untouched DIR: nothing was made in DIR.
untouched() {
    # shellcheck disable=SC2012 # the names are only shown
    [ -z "$(ls -A "$1")" ] || fail " it wrote in $1: $(ls -A "$1" | tr '\n' ' ')"
}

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

# --- Injected system-call faults (strace) ---------------------------------------------

# calls ROLE TRACE: the system calls in TRACE, a trace of one sound run made
# with strace -y (which shows each descriptor's file), that belong to ROLE, as
# "NAME N" for the Nth call of that name: open, the call that opened test.txt
# in the working directory for writing, however it named it; write, a call that
# wrote to it; close, the call that closed the last descriptor of it (the
# stream's file may move to another descriptor: dup, dup2, dup3, fcntl's
# F_DUPFD, as freopen does); helper, any other call between the open and that
# close, but brk, which the kernel never fails with an error.
calls() {
    awk -v role="$1" -v file="$(pwd -P)/test.txt" -f "$ROOT/tests/calls.awk" "$2"
}

# inject ROLE ERROR...: with the condition in a fresh directory, fail each call
# of ROLE (see calls) once with each ERROR in turn; every run must end as the
# table expects. A traced run without a fault, which must be sound, finds the calls.
inject() {
    need strace
    role=$1
    shift
    traces=$work/traces
    must mkdir "$traces"
    [ -z "$as_user" ] || must chown "$unprivileged" "$traces"

    steps "$given"
    trace_file=$traces/sound
    trace_options=-y
    context="the traced run"
    run
    expect 0 TEST
    found=$(calls "$role" "$traces/sound")
    if [ -z "$found" ]; then
        [ "$role" = helper ] || fail " no $role call on test.txt in the trace: $(cat "$traces/sound")"
        skip "not applicable: this C library makes no other call for the stream"
    fi

    errors=$*
    while read -r name nth; do
        for error in $errors; do
            context="$name call $nth failing with $error"
            fresh_directory
            steps "$given"
            trace_file=$traces/injected
            trace_options="-e trace=$name -e inject=$name:error=$error:when=$nth"
            run
            grep -q 'INJECTED' "$traces/injected" || broken "inject the fault: $(cat "$traces/injected")"
            steps "$outcome"
            printf 'ok: %s, exit status %s\n' "$context" "$status"
        done
    done <<EOF
$found
EOF
}

# --- Injected file-system faults (faultfs) --------------------------------------------

# fault OPERATION ERROR...: with the condition, run the program in a working
# directory served by faultfs (see faultfs.c): once as it is, when the run
# must be sound, then failing OPERATION on test.txt with each ERROR in turn,
# when every run must end as the table expects, seen in the real folder behind it.
fault() {
    [ -n "${TESTFILE_FAULTFS:-}" ] ||
        skip "not run: faultfs was not built; it needs pkg-config and libfuse3-dev when configuring"
    [ -c /dev/fuse ] || skip "not run: there is no /dev/fuse"
    if [ "$(id -u)" -eq 0 ]; then
        need umount
    else
        # An ordinary user mounts through fusermount3, on a /dev/fuse open to all.
        need fusermount3
        { [ -r /dev/fuse ] && [ -w /dev/fuse ]; } ||
            skip "not run: /dev/fuse is not open to this user (mode $(stat -c %a /dev/fuse); Debian's udev rule makes it 666)"
        [ -u "$(command -v fusermount3)" ] || skip "not run: fusermount3 is not setuid root, so only root can mount faultfs"
    fi
    operation=$1
    shift
    for error in none "$@"; do
        context="$operation failing with $error"
        [ "$error" != none ] || context="in faultfs, no fault"
        fresh_directory
        cd "$work"
        must rm -rf backing
        must mkdir backing
        cd backing
        steps "$given"
        cd "$work"
        "$TESTFILE_FAULTFS" "$work/backing" "$work/case" "$operation" "$error" 2>"$work/faultfs.log" 9>&- &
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
        must unmount "$work/case"
        mounted=
        wait "$faultfs" || broken "run faultfs: $(cat "$work/faultfs.log")"
        cd "$work/backing"
        if [ "$error" = none ]; then
            expect 0 TEST
            # Every sound run writes through faultfs; one that it did not see
            # means that faultfs is not doing its work.
            grep -q "saw write " "$work/faultfs.log" ||
                broken "see the program's writes in faultfs; it said: $(cat "$work/faultfs.log")"
            grep -qx "faultfs: saw $operation /test.txt" "$work/faultfs.log" ||
                skip "not applicable: the program makes no $operation on test.txt, so a fault there cannot reach it"
        else
            # The sound run made the call; a run that did not is faultfs's failure.
            grep -q "injected $error into $operation" "$work/faultfs.log" ||
                broken "inject $error into the $operation of test.txt; faultfs said: $(cat "$work/faultfs.log")"
            steps "$outcome"
        fi
        printf 'ok: %s, exit status %s\n' "$context" "$status"
        observed=.
    done
}
