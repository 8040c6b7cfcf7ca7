#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Runs one case of tests/cases/cases.txt against a build of testfile, with the
# harness in tests/cases/harness.sh.
#
# usage: case.sh --list                              the names of the cases, a line for each
#        case.sh CASE PLATFORM PROGRAM [EMULATOR...]  run one case
#        case.sh --limits CASE PLATFORM [EMULATOR...]  say why CASE does not
#                                 apply there (exit 77), if it does not (exit 0)
#   PLATFORM  linux or windows, the system PROGRAM is built for
#   EMULATOR  the command that runs PROGRAM on this machine, if any (qemu-aarch64, wine)
#
# The exit status says how the case ended; tests/cases/harness.sh's header says
# what each one means.

set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
table=$ROOT/tests/cases/cases.txt

usage() {
    echo "usage: case.sh --list | case.sh CASE linux|windows PROGRAM [EMULATOR...] |" \
        "case.sh --limits CASE linux|windows [EMULATOR...]" >&2
    exit 2
}
[ $# -ge 1 ] || usage

list='' limits_only=''
if [ "$1" = --list ]; then
    list=yes
elif [ "$1" = --limits ]; then
    limits_only=yes
    shift
    [ $# -ge 2 ] || usage
    case_name=$1 platform=$2
    shift 2
else
    [ $# -ge 3 ] || usage
    case_name=$1 platform=$2 program=$3
    shift 3
fi
if [ -z "$list" ]; then
    emulator=$*
    case $platform in
    linux | windows) ;;
    *) usage ;;
    esac
fi

# The table, read whole each time, so that no line in it goes unread: each
# line is blank, a comment, a limit or a row of five columns; any other line
# is an error. Sets names (a name on each line), limits ("NAME KIND WHY" on
# each line) and, for the case asked for, its where, given, run and expect.
table_error() {
    printf 'tests/cases/cases.txt:%s: %s\n' "$line_number" "$1" >&2
    exit 2
}
# squeeze TEXT: sets squeezed to TEXT without the spaces around and inside
# it, as the words are split anyway. A variable, not a command substitution:
# every case reads the whole table, and a fork for each column of each row
# was most of what a case cost.
squeeze() {
    # shellcheck disable=SC2086 # split into words, with globbing off
    set -- $1
    squeezed=$*
}
names='' limits='' wheres='' found='' line_number=0
set -f
while IFS= read -r line || [ -n "$line" ]; do
    line_number=$((line_number + 1))
    case $line in
    '' | '#'*) continue ;;
    'limit '*)
        # shellcheck disable=SC2086 # split into words, with globbing off
        set -- $line
        [ $# -ge 4 ] || table_error "a limit is: limit NAME windows|linux|emulated WHY"
        case $3 in
        windows | linux | emulated) ;;
        *) table_error "a limit is windows, linux or emulated, not $3" ;;
        esac
        name=$2 kind=$3
        shift 3
        limits="$limits$name $kind $*
"
        continue
        ;;
    *'|'*'|'*'|'*'|'*'|'*) table_error "a row has five columns, not more" ;;
    *'|'*'|'*'|'*'|'*) ;;
    *) table_error "not a row of five columns, a limit or a comment" ;;
    esac
    IFS='|' read -r name where given run expect <<EOF
$line
EOF
    squeeze "$name" && name=$squeezed
    squeeze "$where" && where=$squeezed
    squeeze "$given" && given=$squeezed
    squeeze "$run" && run=$squeezed
    squeeze "$expect" && expect=$squeezed
    case $name in
    '' | *' '*) table_error "a row's name is one word" ;;
    esac
    if [ -z "$run" ] || [ -z "$expect" ]; then
        table_error "$name: a row's run and expect columns are not empty"
    fi
    case " $names " in *" $name "*) table_error "$name is there twice" ;; esac
    names="$names $name"
    wheres="$wheres $where"
    [ "$name" != "${case_name:-}" ] || found="$where|$given|$run|$expect"
done <"$table"
line_number=end
for limit in $wheres; do
    case $limits in
    "$limit "* | *"
$limit "*) ;;
    *) table_error "no such limit: $limit" ;;
    esac
done

if [ -n "$list" ]; then
    # shellcheck disable=SC2086 # a list of names
    printf '%s\n' $names
    exit 0
fi
set +f
[ -n "$found" ] || { printf 'no such case: %s\n' "$case_name" >&2; exit 2; }
IFS='|' read -r where given run expect <<EOF
$found
EOF

# limited: why the case does not apply on this platform, if it does not.
limited() {
    for limit in $where; do
        while read -r name kind why; do
            [ "$name" = "$limit" ] || continue
            case $kind in
            windows) [ "$platform" != windows ] || { printf 'not applicable under Wine: %s\n' "$why"; return; } ;;
            linux) [ "$platform" != linux ] || { printf 'not applicable on Linux: %s\n' "$why"; return; } ;;
            emulated)
                # Named by its command, less the directory.
                command=${emulator%% *}
                [ -z "$emulator" ] || { printf 'not applicable under %s: %s\n' "${command##*/}" "$why"; return; }
                ;;
            esac
        done <<EOF
$limits
EOF
    done
}
limit=$(limited)
if [ -n "$limits_only" ]; then
    [ -z "$limit" ] || { printf '%s\n' "$limit"; exit 77; }
    exit 0
fi

# shellcheck source=harness.sh
. "$ROOT/tests/cases/harness.sh"
# shellcheck source=vocabulary.sh
. "$ROOT/tests/cases/vocabulary.sh"
# shellcheck source=inject.sh
. "$ROOT/tests/cases/inject.sh"
# shellcheck source=faultfs.sh
. "$ROOT/tests/cases/faultfs.sh"
trap finish EXIT
trap 'signalled=yes; exit 99' HUP INT TERM
[ -z "$limit" ] || skip "$limit"
case $expect in
expect | "expect "*) ;;
*) broken "read tests/cases/cases.txt: the expect column of $case_name does not start with expect" ;;
esac

# steps WORDS COLUMN: the commands of the given or the expect column, ";"
# between two, split into words (no quoting, no globs). Each starts with one
# of WORDS, the words that tests/cases/vocabulary.sh allows that column: any
# other command is a mistake in the table, which would judge nothing.
steps() {
    allowed=$1 rest=$2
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
        [ $# -gt 0 ] || continue
        case " $allowed " in
        *" $1 "*) "$@" ;;
        *) broken "read tests/cases/cases.txt: $case_name names $1, which is not a word of its column" ;;
        esac
    done
}

# The run column names a way of running, and its words. run ARG... and
# run_with_odd_arguments make one run. inject (tests/cases/inject.sh) and fault
# (tests/cases/faultfs.sh) make one run for each fault, after a run without a fault
# that must be sound and shows which faults can reach the program; each sets
# up how its runs happen. Every run is made the same way: the given in a fresh
# directory, then the run, then the expect.
prepare "$program"
set -f
# shellcheck disable=SC2086 # a way of running and its words
set -- $run
set +f
way=$1
shift
words=$*
case $way in
run | run_with_odd_arguments) ;;
inject | fault) "$way" "$@" ;;
*) broken "read the run column: there is no way of running called $way" ;;
esac

# one_run FAULT: the given, then the run with FAULT (none: without one), then
# the expect column, or, for the first run of inject or fault, a sound outcome.
one_run() {
    fresh_directory
    [ "$way" != fault ] || fault_given
    steps "$given_words" "$given"
    case $way in
    run | run_with_odd_arguments)
        set -f
        # shellcheck disable=SC2086 # the words after the way
        set -- $words
        set +f
        if [ "$way" = run ]; then run_program "$@"; else run_with_odd_arguments "$@"; fi
        ;;
    *) "${way}_run" "$1" ;;
    esac
    if [ "$way" = inject ] || [ "$way" = fault ]; then
        if [ "$1" = none ]; then
            expect 0 TEST
        else
            steps "$expect_words" "$expect"
        fi
        printf 'ok: %s, exit status %s\n' "$context" "$status"
    else
        steps "$expect_words" "$expect"
    fi
}

case $way in
run | run_with_odd_arguments) one_run none ;;
*)
    context="$way, the run without a fault"
    one_run none
    "${way}_found"
    while read -r fault; do
        [ -n "$fault" ] || continue
        # The way's run says the fault in its own words; until then, this.
        context="$way, $fault"
        one_run "$fault"
    done <<EOF
$faults
EOF
    ;;
esac
