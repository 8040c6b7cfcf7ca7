#!/bin/sh
# Proves the case table on one build: for each fault in tests/mutants.txt, the
# program is built with it and the rows that exist to catch it are run; one of
# them must fail it (status 1). A fault cannot show here only when its own
# WHERE says so, or when every one of its rows is skipped on this build; the
# reasons are printed. Each right program there is built and must pass every
# row. Wherever a verdict goes wrong, the rows' output is printed.
#
# usage: tests/mutants.sh PRESET      e.g. default, musl, windows, aarch64
#
# Exit status: 0 every fault that can show here is caught and every right
# program passes; 1 otherwise, or when the harness breaks (a row ends with 99),
# a fault's edit no longer applies to main.cpp, or a mutant does not build.

set -eu

[ $# -eq 1 ] || { echo "usage: tests/mutants.sh PRESET" >&2; exit 2; }
preset=$1
root=$(cd "$(dirname "$0")/.." && pwd)
table=$root/tests/mutants.txt

# The preset's platform and emulator, from the one list of targets.
platform=
while read -r name system runner; do
    [ "$name" != "$preset" ] || { platform=$system emulator=$runner; }
done <<EOF
$(cmake -P "$root/cmake/presets.cmake" preset system emulator)
EOF
[ -n "$platform" ] || { echo "tests/mutants.sh: no configure preset $preset" >&2; exit 2; }
[ "$emulator" != - ] || emulator=

scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-mutants.XXXXXX")
cleanup() {
    [ -z "${build:-}" ] || [ "$platform" != windows ] ||
        ctest --test-dir "$build" -R '^wine-prefix-remove$' >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# One build tree for all of them, from a copy of the sources: only main.cpp
# changes. The lint is the default build's business, not the mutants'.
mkdir "$scratch/source"
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$scratch/source")
build=$scratch/source/build/$preset
(cd "$scratch/source" && cmake --preset "$preset" -DCMAKE_CXX_CLANG_TIDY= -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF) \
    >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log" >&2; echo "FAIL $preset: it does not configure" >&2; exit 1; }

# Under Wine, one prefix serves every run, kept for as long as this script lives.
fixtures=
if [ "$platform" = windows ]; then
    TESTFILE_WINE_OWNER=$$ ctest --test-dir "$build" -R '^wine-prefix-create$' --output-on-failure >"$scratch/ctest.log" 2>&1 ||
        { cat "$scratch/ctest.log" >&2; echo "FAIL $preset: the harness is broken: no Wine prefix" >&2; exit 1; }
    fixtures="--fixture-exclude-any wine"
fi

# edit NAME: the edit of fault or right program NAME, its "-" and "+" lines.
edit() {
    awk -v name="$1" '
        /^(fault|right) / { mine = $2 == name; next }
        mine && /^[-+]/ { print }
        mine && !/^[-+]/ { mine = 0 }
    ' "$table"
}

# apply NAME: main.cpp with the edit of NAME; every "-" block must stand in
# main.cpp exactly once, or the edit no longer says what it meant to.
apply() {
    edit "$1" >"$scratch/edit"
    if ! awk -v name="$1" '
        FNR == NR {
            kind = substr($0, 1, 1)
            if (kind == "-" && state != "-") { hunks++; state = "-" }
            if (kind == "+" && state == "") { hunks++; top[hunks] = 1 }
            if (kind == "+") { state = "+"; new[hunks, ++news[hunks]] = substr($0, 2) }
            else old[hunks, ++olds[hunks]] = substr($0, 2)
            next
        }
        { line[++lines] = $0 }
        END {
            for (h = 1; h <= hunks; h++) {
                if (top[h]) continue
                found = 0
                for (p = 1; p + olds[h] - 1 <= lines; p++) {
                    for (i = 1; i <= olds[h] && line[p + i - 1] == old[h, i]; i++) {}
                    if (i > olds[h]) { found++; start[p] = h }
                }
                if (found != 1) {
                    printf "FAIL %s: its edit no longer applies: [%s] stands %d times in main.cpp\n", name, old[h, 1], found > "/dev/stderr"
                    exit 1
                }
            }
            for (h = 1; h <= hunks; h++) if (top[h]) for (i = 1; i <= news[h]; i++) print new[h, i]
            for (p = 1; p <= lines; p++) {
                if (p in start) {
                    h = start[p]
                    for (i = 1; i <= news[h]; i++) print new[h, i]
                    p += olds[h] - 1
                } else print line[p]
            }
        }
    ' "$scratch/edit" "$root/src/main.cpp" >"$scratch/source/src/main.cpp"; then
        exit 1
    fi
    cmake --build "$build" >"$scratch/build.log" 2>&1 ||
        { cat "$scratch/build.log" >&2; echo "FAIL $preset, $1: it does not build" >&2; exit 1; }
}

# run_rows NAME ROW...: the rows through CTest against the build (every row
# when none is named); sets failed, skipped (with each reason) and passed.
run_rows() {
    name=$1
    shift
    statuses=$scratch/statuses
    rm -rf "$statuses"
    mkdir "$statuses"
    rows=
    [ $# -eq 0 ] || rows="-R ^($(printf '%s\n' "$@" | paste -sd'|'))\$"
    # shellcheck disable=SC2086 # lists of options
    TESTFILE_STATUS_DIR=$statuses ctest --test-dir "$build" -j4 --output-on-failure $fixtures $rows \
        >"$scratch/ctest.log" 2>&1 || true
    # shellcheck disable=SC2046 # one name a line, none with a space
    [ $# -gt 0 ] || set -- $(sh "$root/tests/case.sh" --list)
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
# none of them does; nothing when one does.
limits() {
    said=
    for row in "$@"; do
        # shellcheck disable=SC2086 # the emulator is a list of words
        why=$(sh "$root/tests/case.sh" --limits "$row" "$platform" $emulator) && return 0
        said="$said
    $row: $why"
    done
    printf '%s\n' "$said"
}

wrong=
# Each fault: NAME, WHERE, ROWS.
faults=$(awk -F'|' '/^fault / { sub(/^fault +/, "", $1); gsub(/^ +| +$/, "", $1); gsub(/^ +| +$/, "", $2); gsub(/^ +| +$/, "", $3); print $1 "|" $2 "|" $3 }' "$table")
while IFS='|' read -r name where catchers; do
    case $where in
    "$platform: "*)
        echo "$preset, $name: cannot show here: ${where#*: }"
        continue
        ;;
    esac
    # shellcheck disable=SC2086 # a list of rows
    excused=$(limits $catchers)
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

# shellcheck disable=SC2013 # one name a line, none with a space
for name in $(awk '/^right / { print $2 }' "$table"); do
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
