#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Proves the case table on one build: for each fault in tests/mutants/mutants.txt, the
# program is built with its diff, tests/mutants/NAME.diff, applied to
# src/main.cpp, and the rows that exist to catch it are run; one of
# them must fail it (status 1). A fault cannot show here only when its own
# WHERE says so, or when every one of its rows is skipped on this build; the
# reasons are printed. Each right program there is built and must pass every
# row. Wherever a verdict goes wrong, the rows' output is printed.
#
# Beside the rows, a fault may name system-calls, the check of one traced run
# (tests/binary/system-calls.sh), which a Linux build has; a right program
# must pass it too wherever the build has it.
#
# usage: tests/mutants/mutants.sh PRESET      e.g. default, musl, windows, aarch64
#
# A row's exit status says how it ended (see the header of tests/cases/harness.sh):
# 1 is a catch, 77 a skip, and anything else a broken harness.
#
# Exit status: 0 every fault that can show here is caught and every right
# program passes; 1 otherwise, or when the harness breaks, the table has a
# line it cannot read or names a row that tests/cases/cases.txt lacks, a diff
# no longer applies exactly to main.cpp, or a mutant does not build.

set -eu

[ $# -eq 1 ] || { echo "usage: tests/mutants/mutants.sh PRESET" >&2; exit 2; }
preset=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
table=$root/tests/mutants/mutants.txt

# The preset's platform and emulator, from the one list of targets.
presets=$(cmake -P "$root/cmake/presets.cmake" preset system emulator) ||
    { echo "tests/mutants/mutants.sh: cmake -P cmake/presets.cmake cannot read the presets" >&2; exit 2; }
platform=
while read -r name system runner; do
    [ "$name" != "$preset" ] || { platform=$system emulator=$runner; }
done <<EOF
$presets
EOF
[ -n "$platform" ] || { echo "tests/mutants/mutants.sh: no configure preset $preset" >&2; exit 2; }
[ "$emulator" != - ] || emulator=

scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-mutants.XXXXXX")
cleanup() {
    [ -z "${build:-}" ] || [ "$platform" != windows ] ||
        ctest --test-dir "$build" -R '^wine-prefix-remove$' >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# The rows of the case table, read once; a table that case.sh cannot read
# stops the run.
rows=$(sh "$root/tests/cases/case.sh" --list) ||
    { echo "FAIL $preset: the harness is broken: case.sh cannot list the case table" >&2; exit 1; }
rows=$(printf '%s\n' "$rows" | tr '\n' ' ')

# The table: each fault as NAME|WHERE|ROWS, a line each, and the names of the
# right programs. Any line but these, blank lines and comments is an error, so
# that nothing in the table goes unread. A fault's row that the case table
# lacks (renamed, or misspelled) is an error too: it would prove nothing.
bad() { echo "FAIL $preset: tests/mutants/mutants.txt:$line_number: $*" >&2; exit 1; }
faults='' names='' rights='' line_number=0
set -f
while IFS='|' read -r head where catchers || [ -n "$head" ]; do
    line_number=$((line_number + 1))
    # shellcheck disable=SC2086 # split into words, with globbing off
    set -- $head
    case ${1:-#} in '#'*) continue ;; esac
    kind=$1 name=${2:-} words=$#
    # shellcheck disable=SC2086 # split into words, with globbing off
    set -- $catchers
    catchers=$*
    # shellcheck disable=SC2086 # split into words, with globbing off
    set -- $where
    where=$*
    if [ "$kind" = right ] && [ "$words" -eq 2 ] && [ -z "$where$catchers" ]; then
        rights="$rights $name"
    elif [ "$kind" = fault ] && [ "$words" -eq 2 ] && [ -n "$catchers" ]; then
        case $catchers in *'|'*) bad "a fault line has three fields" ;; esac
        for row in $catchers; do
            case " $rows system-calls " in *" $row "*) ;; *) bad "$name names the row $row, which tests/cases/cases.txt lacks" ;; esac
        done
        faults="$faults${faults:+
}$name|$where|$catchers"
    else
        bad "not a fault or a right line"
    fi
    case " $names " in *" $name "*) bad "$name is there twice" ;; esac
    names="$names $name"
done <"$table"
set +f

# shellcheck disable=SC2034 # read by scripts/packages.sh
ROOT=$root
# shellcheck source=../../scripts/packages.sh
. "$root/scripts/packages.sh"
absent=$(missing patch)
[ -z "$absent" ] || { echo "FAIL $preset: the harness is broken: it needs $absent" >&2; exit 1; }

# Each program is main.cpp with its diff, made before any build, so that a
# diff that no longer applies fails at once, and on every build, even one
# where its fault cannot show. The diff must apply exactly: patch must say
# only that it patched the file, as an offset or fuzz means main.cpp changed
# under the diff. Every diff must have its line in the table.
mkdir "$scratch/programs"
stale=
for name in $names; do
    diff=tests/mutants/$name.diff
    program=$scratch/programs/$name.cpp
    cp "$root/src/main.cpp" "$program"
    if [ ! -f "$root/$diff" ]; then
        echo "$preset, $name: there is no $diff" >&2
        stale="$stale $name"
        continue
    fi
    if LC_ALL=C patch --batch --fuzz=0 --reject-file=- --no-backup-if-mismatch --quoting-style=literal \
        -i "$root/$diff" "$program" >"$scratch/patch.log" 2>&1 &&
        [ "$(cat "$scratch/patch.log")" = "patching file $program" ]; then
        continue
    fi
    cat "$scratch/patch.log" >&2
    echo "$preset, $name: $diff does not apply exactly to src/main.cpp" >&2
    stale="$stale $name"
done
for diff in "$root"/tests/mutants/*.diff; do
    name=${diff##*/}
    name=${name%.diff}
    case " $names " in
    *" $name "*) ;;
    *)
        echo "$preset: tests/mutants/$name.diff has no line in tests/mutants/mutants.txt" >&2
        stale="$stale $name"
        ;;
    esac
done
[ -z "$stale" ] || { echo "FAIL $preset: the mutants' diffs are wrong for:$stale" >&2; exit 1; }

# One build tree for all of them, from a copy of the sources: only main.cpp
# changes. The lint is the default build's business, not the mutants'.
mkdir "$scratch/source"
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$scratch/source")
build=$scratch/source/build/$preset
(cd "$scratch/source" && cmake --preset "$preset" -DCMAKE_CXX_CLANG_TIDY= -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF) \
    >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log" >&2; echo "FAIL $preset: it does not configure" >&2; exit 1; }

# Under Wine, one prefix serves every run, kept for as long as this script
# lives.
fixtures=
if [ "$platform" = windows ]; then
    TESTFILE_WINE_OWNER=$$ ctest --test-dir "$build" -R '^wine-prefix-create$' --output-on-failure >"$scratch/ctest.log" 2>&1 ||
        { cat "$scratch/ctest.log" >&2; echo "FAIL $preset: the harness is broken: no Wine prefix" >&2; exit 1; }
    fixtures="--fixture-exclude-any wine"
fi

# The binary check that judges a traced run, where the build has it.
checks=
if ctest --test-dir "$build" -N -R '^system-calls$' 2>/dev/null | grep -qx 'Total Tests: 1'; then
    checks="system-calls"
fi

# apply NAME: build the program from main.cpp as NAME's diff leaves it.
apply() {
    cp "$scratch/programs/$1.cpp" "$scratch/source/src/main.cpp"
    cmake --build "$build" >"$scratch/build.log" 2>&1 ||
        { cat "$scratch/build.log" >&2; echo "FAIL $preset, $1: it does not build" >&2; exit 1; }
}

# run_rows NAME ROW...: the rows through CTest against the build (every row
# when none is named); sets failed, skipped (with each reason) and passed.
# The rows are always named, so that CTest runs no other test: not the Wine
# prefix's, which is made once above.
run_rows() {
    name=$1
    shift
    statuses=$scratch/statuses
    rm -rf "$statuses"
    mkdir "$statuses"
    # shellcheck disable=SC2086 # a list of names
    [ $# -gt 0 ] || set -- $rows $checks
    # shellcheck disable=SC2086 # a list of options
    TESTFILE_STATUS_DIR=$statuses ctest --test-dir "$build" -j4 --output-on-failure $fixtures \
        -R "^($(printf '%s\n' "$@" | paste -sd'|'))\$" >"$scratch/ctest.log" 2>&1 || true
    failed='' skipped='' passed=
    for row in "$@"; do
        read -r status why <"$statuses/$row" 2>/dev/null || status=none
        case $status in
        0) passed="$passed $row" ;;
        1) failed="$failed $row" ;;
        77) skipped="$skipped
    $row: $why" ;;
        *)
            cat "$scratch/ctest.log" >&2
            echo "FAIL $preset, $name: the harness is broken: row $row ended with status $status" >&2
            exit 1
            ;;
        esac
    done
}

# limits ROW...: why each ROW does not apply on this build, a line each, when
# none of them does; nothing when one does. case.sh says 0 when a row applies
# and 77 when it does not; any other status is the harness's own error.
limits() {
    said=
    for row in "$@"; do
        # The system-call check is named only where the build has it.
        [ "$row" != system-calls ] || return 0
        status=0
        # shellcheck disable=SC2086 # the emulator is a list of words
        why=$(sh "$root/tests/cases/case.sh" --limits "$row" "$platform" $emulator) || status=$?
        case $status in
        0) return 0 ;;
        77) said="$said
    $row: $why" ;;
        *)
            echo "FAIL $preset: the harness is broken: case.sh --limits $row ended with status $status" >&2
            exit 1
            ;;
        esac
    done
    printf '%s\n' "$said"
}

wrong=
while IFS='|' read -r name where catchers; do
    case $where in
    "$platform: "*)
        echo "$preset, $name: cannot show here: ${where#*: }"
        continue
        ;;
    esac
    # A build without the system-call check leaves its faults to the rows.
    if [ -z "$checks" ]; then
        # shellcheck disable=SC2086 # a list of rows
        catchers=$(printf '%s\n' $catchers | grep -vx system-calls | paste -sd' ') || true
        if [ -z "$catchers" ]; then
            echo "$preset, $name: cannot show here, as this build has no system-call check"
            continue
        fi
    fi
    # shellcheck disable=SC2086 # a list of rows
    excused=$(limits $catchers) || exit 1
    if [ -n "$excused" ]; then
        echo "$preset, $name: cannot show here, as none of its rows applies:$excused"
        continue
    fi
    apply "$name"
    # shellcheck disable=SC2086 # a list of rows
    run_rows "$name" $catchers
    if [ -n "$failed" ]; then
        echo "$preset, $name: caught by$failed"
    elif [ -z "$passed" ]; then
        echo "$preset, $name: cannot show here, as every one of its rows was skipped:$skipped"
    else
        cat "$scratch/ctest.log"
        echo "$preset, $name: NOT CAUGHT by its rows:$passed"
        wrong="$wrong $name"
    fi
done <<EOF
$faults
EOF

for name in $rights; do
    apply "$name"
    run_rows "$name"
    if [ -n "$failed" ]; then
        cat "$scratch/ctest.log"
        echo "$preset, $name (right): FAILED by$failed"
        wrong="$wrong $name"
    else
        echo "$preset, $name (right): passes every row"
    fi
done

[ -z "$wrong" ] || { echo "FAIL $preset: the verdicts went wrong for:$wrong" >&2; exit 1; }
