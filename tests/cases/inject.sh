# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Faults in the program's system calls, made with strace: sourced by
# tests/cases/case.sh after tests/cases/harness.sh.
# shellcheck disable=SC2154,SC2034 # the settings of the runs, read in harness.sh

# calls ROLE TRACE: the system calls in TRACE, a trace of one sound run made
# with strace -y (which shows each descriptor's file), that belong to ROLE, as
# "NAME N" for the Nth call of that name: open, the call that opened test.txt
# in the working directory for writing, however it named it; write, a call that
# wrote to it; close, the call that closed the last descriptor of it (the
# stream's file may move to another descriptor: dup, dup2, dup3, fcntl's
# F_DUPFD, as freopen does); helper, any other call between the open and that
# close, but brk, which the kernel never fails with an error.
calls() {
    awk -v role="$1" -v file="$(pwd -P)/test.txt" -f "$ROOT/tests/cases/calls.awk" "$2"
}

# inject ROLE ERROR...: the way of running that fails each call of ROLE (see
# calls) once with each ERROR in turn. It sets up the runs; the first, traced
# without a fault, finds the calls (see inject_found).
inject() {
    [ $# -ge 2 ] || broken "read the run column: inject takes a role and at least one error"
    case $1 in
    open | write | close | helper) ;;
    *) broken "read the run column: inject has no role $1" ;;
    esac
    need strace
    role=$1
    shift
    errors=$*
    traces=$work/traces
    must mkdir "$traces"
    [ -z "$as_user" ] || must chown "$unprivileged" "$traces"
}

# inject_run FAULT: one run under strace: none, traced to find the calls;
# "NAME N ERROR", the Nth call of NAME failing with ERROR.
inject_run() {
    if [ "$1" = none ]; then
        trace_file=$traces/sound
        trace_options=-y
        run_program
        return
    fi
    # shellcheck disable=SC2086 # three words
    set -- $1
    context="$1 call $2 failing with $3"
    trace_file=$traces/injected
    trace_options="-e trace=$1 -e inject=$1:error=$3:when=$2"
    run_program
    grep -q 'INJECTED' "$traces/injected" || broken "inject the fault: $(cat "$traces/injected")"
}

# inject_found: after the sound run, the faults to make, one line each.
inject_found() {
    found=$(calls "$role" "$traces/sound")
    if [ -z "$found" ]; then
        [ "$role" = helper ] || fail " no $role call on test.txt in the trace: $(cat "$traces/sound")"
        skip "not applicable: this C library makes no other call for the stream"
    fi
    faults=
    while read -r name nth; do
        for error in $errors; do
            faults="$faults$name $nth $error
"
        done
    done <<EOF
$found
EOF
}
