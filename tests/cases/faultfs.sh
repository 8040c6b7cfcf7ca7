# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Faults in the file system under the program, made with faultfs (see
# faultfs.c): sourced by tests/cases/case.sh after tests/cases/harness.sh.
# shellcheck disable=SC2154,SC2034 # the settings of the runs, read in harness.sh

# fault OPERATION ERROR...: the way of running in a working directory served
# by faultfs (see faultfs.c), failing OPERATION on test.txt with each ERROR in
# turn, after a run without a fault that must be sound. Each run's outcome is
# seen in the real directory behind faultfs.
fault() {
    [ $# -ge 2 ] || broken "read the run column: fault takes an operation and at least one error"
    # A tool the harness lacks, as strace would be: not a skip.
    [ -n "${TESTFILE_FAULTFS:-}" ] ||
        broken "find faultfs: configure did not build it, as it needs cc (Debian package gcc), pkg-config (Debian package pkg-config) and libfuse3-dev (Debian package libfuse3-dev)"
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
    errors=$*
}

# fault_given: the given is set up in the directory that faultfs serves, not in
# the working directory, which becomes its mount point.
fault_given() {
    must cd "$work"
    must rm -rf backing
    must mkdir backing
    must cd backing
}

# fault_run ERROR: one run in faultfs, failing the operation with ERROR (none:
# without a fault); it ends in the directory behind faultfs.
fault_run() {
    [ "$1" = none ] || context="$operation failing with $1"
    must cd "$work"
    "$TESTFILE_FAULTFS" "$work/backing" "$work/case" "$operation" "$1" 2>"$work/faultfs.log" 9>&- &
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
    must cd "$work/case"
    observed=$work/backing
    run_program
    observed=.
    must cd "$work"
    must unmount "$work/case"
    mounted=
    wait "$faultfs" || broken "run faultfs: $(cat "$work/faultfs.log")"
    must cd "$work/backing"
    # The sound run made the call; a run that did not is faultfs's failure.
    [ "$1" = none ] || grep -q "injected $1 into $operation" "$work/faultfs.log" ||
        broken "inject $1 into the $operation of test.txt; faultfs said: $(cat "$work/faultfs.log")"
}

# fault_found: after the sound run, the faults to make, one line each.
fault_found() {
    # Every sound run writes through faultfs; one that it did not see
    # means that faultfs is not doing its work.
    grep -q "saw write " "$work/faultfs.log" ||
        broken "see the program's writes in faultfs; it said: $(cat "$work/faultfs.log")"
    grep -qx "faultfs: saw $operation /test.txt" "$work/faultfs.log" ||
        skip "not applicable: the program makes no $operation on test.txt, so a fault there cannot reach it"
    # shellcheck disable=SC2086 # a list of words
    faults=$(printf '%s\n' $errors)
}
