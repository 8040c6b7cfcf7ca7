# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The words of tests/cases/cases.txt: the functions that its given and expect columns
# name, and run_with_odd_arguments of its run column. Sourced by tests/cases/case.sh
# after tests/cases/harness.sh.
# shellcheck disable=SC2154,SC2034 # the settings of the runs, read in harness.sh

# The words that each column may name. A given may also be one of the plain
# commands mkdir, chmod, ln and truncate; an expect starts with expect.
given_words="older_file put size_limit umask_of hold_stdin time_bound held_open stale_pwd \
    deep_directory directory_named link_elsewhere someone_elses on_full_volume mkdir chmod ln truncate"
expect_words="expect mode_is same_file holds still_link untouched"

# takes WORD MIN MAX COUNT: WORD of the table is given COUNT words, and takes
# MIN to MAX; any other number is a mistake in the table, and so the harness's.
takes() {
    if [ "$4" -lt "$2" ] || [ "$4" -gt "$3" ]; then
        broken "read tests/cases/cases.txt: $1 takes $2 to $3 words, not $4"
    fi
}

# --- Conditions (the "given" column) ------------------------------------------------

# older_file: a hundred bytes in four lines, longer than what the program writes.
older_file() {
    takes older_file 0 0 $#
    older_bytes >test.txt
}
older_bytes() {
    printf 'line %02d of an older file\n' 1 2 3 4
}

# put FILE BYTES: FILE holds exactly BYTES.
put() {
    takes put 2 2 $#
    printf %s "$2" >"$1"
}

# size_limit BYTES: the program may not make a file longer than BYTES.
size_limit() {
    takes size_limit 1 1 $#
    file_size_limit=$1
}

# umask_of MASK: the program runs under umask MASK.
umask_of() {
    takes umask_of 1 1 $#
    run_umask=$1
}

# hold_stdin: standard input is a pipe whose writer stays open, as a terminal or
# a caller's pipe is, with a line waiting in it: a program that reads it takes
# the line, or waits for more.
hold_stdin() {
    takes hold_stdin 0 0 $#
    stdin_held=yes
}

# time_bound SECONDS: the run may take this long, not the harness's usual bound.
time_bound() {
    takes time_bound 1 1 $#
    time_limit=$1
}

# held_open FILE: another Windows program (tests/cases/hold-open.c) holds FILE
# open with no sharing, as an editor, an indexer or a virus scanner may, from
# before the run until the case ends; run_program checks that it still holds
# it when the run is over, and cleanup makes it let go. It runs as the run's
# user, in the run's environment, in this directory, and holds the reader's end of
# a pipe whose writer only the harness holds (on descriptor 4): should the case
# be killed, its input ends, and it lets go and exits.
held_open() {
    takes held_open 1 1 $#
    [ "$platform" = windows ] || broken "read tests/cases/cases.txt: held_open is for a Windows build"
    [ -n "${TESTFILE_HOLD_OPEN:-}" ] ||
        broken "find hold-open.exe: TESTFILE_HOLD_OPEN is not set (tests/CMakeLists.txt builds it for a Windows build)"
    [ -f "$1" ] || broken "hold $1 open: it is not there"
    must cp "$TESTFILE_HOLD_OPEN" "$work/hold-open.exe"
    # Built under the builder's umask, which may keep it from the run's user.
    must chmod 755 "$work/hold-open.exe"
    must mkfifo "$work/hold.in"
    exec 4<>"$work/hold.in"
    # shellcheck disable=SC2086 # lists of words
    (
        exec 3>&- 4>&- 9>&-
        clean_env "$home" $as_user $emulator "$work/hold-open.exe" "$1"
    ) <"$work/hold.in" >"$work/hold.out" 2>&1 &
    hold_open_pid=$! held=$1
    # Its line ends in CR LF, as a Windows program's do. Bounded, but far
    # beyond a slow start of Wine on a loaded machine.
    tries=0
    until [ "$(tr -d '\r' <"$work/hold.out")" = held ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ] || process_gone "$hold_open_pid"; then
            broken "hold $1 open with hold-open.exe: it said [$(head -c 300 "$work/hold.out")]"
        fi
        sleep 0.1
    done
}

# stale_pwd: the environment's PWD names another directory, which the program may
# write to, and must not.
stale_pwd() {
    takes stale_pwd 0 0 $#
    must mkdir "$work/elsewhere"
    [ -z "$as_user" ] || must chown "$unprivileged" "$work/elsewhere"
    pwd_of=$work/elsewhere
}

# deep_directory BYTES: work in a directory whose path is longer than BYTES, far
# beyond any path buffer a program might keep.
deep_directory() {
    takes deep_directory 1 1 $#
    level=$(printf '%0100d' 0)
    while [ "$(pwd -P | wc -c)" -le "$1" ]; do
        must mkdir "$level"
        must cd "$level"
    done
}

# directory_named KIND: work in a directory of a name that is hard to spell:
# mixed-scripts, Latin, Japanese and Cyrillic letters, which no single ANSI
# code page of Windows holds; not-utf-8, a Latin-1 name, whose bytes are not
# UTF-8 (as an old system's files may be named).
directory_named() {
    takes directory_named 1 1 $#
    case $1 in
    mixed-scripts) name='Zoë 日本 Ж' ;;
    not-utf-8) name=$(printf 'Zo\353 latin-1') ;;
    *) broken "read tests/cases/cases.txt: directory_named takes mixed-scripts or not-utf-8, not $1" ;;
    esac
    must mkdir "$name"
    must cd "$name"
}

# link_elsewhere [older]: test.txt is a symbolic link to ../elsewhere/target, in a
# directory the program may write to; with older, the target holds an older file.
link_elsewhere() {
    takes link_elsewhere 0 1 $#
    must mkdir "$work/elsewhere"
    [ $# -eq 0 ] || [ "$1" = older ] || broken "read tests/cases/cases.txt: link_elsewhere takes only older"
    [ $# -eq 0 ] || older_bytes >"$work/elsewhere/target"
    [ -z "$as_user" ] || must chown -R "$unprivileged" "$work/elsewhere"
    must ln -s ../elsewhere/target test.txt
}

# someone_elses FILE: FILE belongs to root, and the run's user may not write
# it. The directory is the run's user's, so that user could still remove FILE
# or put another file in its place; a right program does neither.
someone_elses() {
    takes someone_elses 1 1 $#
    [ -n "$as_user" ] || skip "not run: only root can give a file to another user"
    foreign=$1
}

# on_full_volume: work in a tiny file system that is already full.
on_full_volume() {
    takes on_full_volume 0 0 $#
    need mount
    must mkdir "$work/volume"
    if [ "$(id -u)" -eq 0 ]; then
        must mount -t tmpfs -o size=4k,mode=755 tmpfs "$work/volume"
        volume=$work/volume
    else
        # Seen: a Windows program under Wine wrote its file in full, exit 0,
        # where the case reached the volume through /proc/PID/root: Wine's
        # server, outside the namespace, does not meet the volume that way.
        [ "$platform" != windows ] ||
            skip "not run: under Wine, only root can give a run a small full volume (a volume in an ordinary user's namespace is not the one Wine's server writes to)"
        user_volume "$work/volume"
    fi
    must cd "$volume"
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
        echo "a chroot, a container's seccomp policy, or user.max_user_namespaces used up"
    fi
}

# Empty, blank, spaced, multi-line, option-like, glob-like, not UTF-8, long, and many.
run_with_odd_arguments() {
    takes run_with_odd_arguments 0 0 $#
    # shellcheck disable=SC2046 # split on purpose: five hundred more arguments
    run_program '' ' ' 'a b' "$(printf 'x\ny')" -- - --help '/?' '*' "$(printf '\377')" "$(printf '%04000d' 0)" $(seq 500)
}

# --- Expect (the "expect" column) ---------------------------------------------------

# expect STATUS STATE [FILE]: the run ended with STATUS (0 or 1), printed
# nothing, made nothing but test.txt, and left FILE (test.txt unless named; the
# target, where test.txt is a link) as STATE says: empty, an empty file;
# unchanged, all as it stood before; prefix, a file holding the first bytes of
# TEST, from none to all four; any other STATE, a regular file of exactly
# those bytes.
# expect sound: the same, with whatever status the run ended with: either 0
# and TEST, or 1 and a prefix.
expect() {
    problems=
    if [ "${1:-}" = sound ]; then
        takes "expect sound" 0 0 $(($# - 1))
        case $status in
        0) set -- 0 TEST ;;
        *) set -- 1 prefix ;;
        esac
    fi
    takes expect 2 3 $#
    case $1 in
    0 | 1) ;;
    *) broken "read tests/cases/cases.txt: the status that expect takes is 0 or 1, not $1" ;;
    esac
    expected_status=$1 state=$2 file=${3:-test.txt}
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
    takes mode_is 1 1 $#
    mode=$(stat -c %a test.txt)
    [ "$mode" = "$1" ] || fail " test.txt has mode $mode, expected $1"
}

# same_file: test.txt is the file that stood there: the same inode, mode, link
# count and owner, as when it is emptied in place rather than replaced.
same_file() {
    takes same_file 0 0 $#
    after=$(identity test.txt)
    [ "$after" = "$identity_before" ] ||
        fail " test.txt is not the same file: inode, mode, links, owner [$after], before [$identity_before]"
}

# holds FILE BYTES: FILE holds exactly BYTES.
holds() {
    takes holds 2 2 $#
    [ "$(hex "$1")" = "$(printf %s "$2" | hex)" ] || fail " $1 holds bytes [$(hex "$1")], expected those of $2"
}

# still_link: test.txt is still the symbolic link to ../elsewhere/target.
still_link() {
    takes still_link 0 0 $#
    if [ ! -L test.txt ] || [ "$(readlink test.txt)" != ../elsewhere/target ]; then
        fail " test.txt is no longer the link to ../elsewhere/target"
    fi
}

# untouched DIR: nothing was made in DIR.
untouched() {
    takes untouched 1 1 $#
    # shellcheck disable=SC2012 # the names are only shown
    [ -z "$(ls -A "$1")" ] || fail " it wrote in $1: $(ls -A "$1" | tr '\n' ' ')"
}
