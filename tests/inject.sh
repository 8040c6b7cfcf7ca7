# shellcheck shell=sh
# Faults in the program's system calls, made with strace: sourced by
# tests/case.sh after tests/harness.sh.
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

