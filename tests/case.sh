#!/bin/sh
# Runs one case of tests/cases.txt against a build of testfile, with the
# harness in tests/harness.sh.
#
# usage: case.sh --list                              the cases' names, one a line
#        case.sh CASE PLATFORM PROGRAM [EMULATOR...]  run one case
#        case.sh --limits CASE PLATFORM [EMULATOR...]  say why CASE does not
#                                 apply there (exit 77), if it does not (exit 0)
#   PLATFORM  linux or windows, the system PROGRAM is built for
#   EMULATOR  the command that runs PROGRAM on this machine, if any (qemu-aarch64, wine)
#
# Exit status: 0 passed; 1 the program broke the case; 77 the case does not
# apply here, and says why; 99 the harness broke; 2 a wrong call.

set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
table=$ROOT/tests/cases.txt

usage() {
    echo "usage: case.sh --list | case.sh CASE linux|windows PROGRAM [EMULATOR...] |" \
        "case.sh --limits CASE linux|windows [EMULATOR...]" >&2
    exit 2
}
[ $# -ge 1 ] || usage

if [ "$1" = --list ]; then
    awk -F'|' '!/^#/ && !/^limit / && NF == 5 { sub(/ +$/, "", $1); print $1 }' "$table"
    exit 0
fi
limits_only=
if [ "$1" = --limits ]; then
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
emulator=$*
case $platform in
linux | windows) ;;
*) usage ;;
esac

# The row's columns after its name, a line each, without the spaces around them.
row=$(awk -F'|' -v name="$case_name" '
    !/^#/ && NF == 5 { sub(/ +$/, "", $1) }
    $1 == name { for (i = 2; i <= 5; i++) { gsub(/^ +| +$/, "", $i); print $i }; found = 1; exit }
    END { exit !found }
' "$table") || { printf 'no such case: %s\n' "$case_name" >&2; exit 2; }
{
    read -r where
    read -r given
    read -r how
    read -r outcome
} <<EOF
$row
EOF

# limited: why the case does not apply on this platform, if it does not.
limited() {
    for limit in $where; do
        line=$(awk -v name="$limit" '$1 == "limit" && $2 == name { $1 = $2 = ""; sub(/^ +/, ""); print }' "$table")
        [ -n "$line" ] || { printf '%s: no such limit: %s\n' "$case_name" "$limit" >&2; exit 2; }
        why=${line#* }
        case ${line%% *} in
        windows) [ "$platform" != windows ] || { printf 'not applicable under Wine: %s\n' "$why"; return; } ;;
        emulated) [ -z "$emulator" ] || { printf 'not applicable under %s: %s\n' "${emulator%% *}" "$why"; return; } ;;
        esac
    done
}
limit=$(limited)
if [ -n "$limits_only" ]; then
    [ -z "$limit" ] || { printf '%s\n' "$limit"; exit 77; }
    exit 0
fi

# shellcheck source=harness.sh
. "$ROOT/tests/harness.sh"
# shellcheck source=vocabulary.sh
. "$ROOT/tests/vocabulary.sh"
# shellcheck source=inject.sh
. "$ROOT/tests/inject.sh"
# shellcheck source=faultfs.sh
. "$ROOT/tests/faultfs.sh"
trap finish EXIT
trap 'signalled=yes; exit 99' HUP INT TERM
[ -z "$limit" ] || skip "$limit"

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

prepare "$program"
set -f
# shellcheck disable=SC2086 # a command and its words
set -- $how
set +f
case $1 in
inject | fault) "$@" ;;
*)
    steps "$given"
    "$@"
    steps "$outcome"
    ;;
esac
