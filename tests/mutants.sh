#!/bin/sh
# Proves the case table: builds the program with each fault below put in, runs
# the whole table through CTest against each build, and fails if no case
# catches a fault. A case that is skipped (77) has not caught it; a broken
# harness (99, or no status at all) stops the run.
#
# usage: tests/mutants.sh PRESET      e.g. default, musl, windows, aarch64

set -eu

[ $# -eq 1 ] || { echo "usage: tests/mutants.sh PRESET" >&2; exit 2; }
preset=$1
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-mutants.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM

# One build tree for all of them, from a copy of the sources: only main.cpp
# changes. The lint is the default build's business, not the mutants'.
mkdir "$scratch/source"
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$scratch/source")
build=$scratch/source/build/$preset
(cd "$scratch/source" && cmake --preset "$preset" -DCMAKE_CXX_CLANG_TIDY= -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF) >/dev/null
cases=$(sh "$root/tests/cases.sh" --list)

uncaught=
# mutant NAME SED-SCRIPT: the program with SED-SCRIPT applied to main.cpp.
mutant() {
    sed "$2" "$root/src/main.cpp" >"$scratch/source/src/main.cpp"
    if cmp -s "$root/src/main.cpp" "$scratch/source/src/main.cpp"; then
        echo "FAIL $1: the change no longer applies to src/main.cpp" >&2
        exit 1
    fi
    cmake --build "$build" >/dev/null
    statuses=$scratch/statuses
    rm -rf "$statuses"
    mkdir "$statuses"
    TESTFILE_STATUS_DIR=$statuses ctest --test-dir "$build" -j4 >"$scratch/ctest.log" 2>&1 || true
    caught=
    for case in $cases; do
        status=$(cat "$statuses/$case" 2>/dev/null || echo none)
        case $status in
        0 | 77) ;;
        1) caught="$caught $case" ;;
        *)
            cat "$scratch/ctest.log" >&2
            echo "FAIL $1: the harness is broken: case $case ended with status $status" >&2
            exit 1
            ;;
        esac
    done
    if [ -n "$caught" ]; then
        echo "$preset, $1: caught by$caught"
    else
        echo "$preset, $1: NOT CAUGHT by any case"
        uncaught="$uncaught $1"
    fi
}

mutant close-ignored     's/written = fclose(file) == 0 && written;/(void)fclose(file);/'
mutant flush-ignored     's/written = fflush(file) == 0 && written;/(void)fflush(file);/'
mutant open-failure-is-0 '/file == nullptr/,/return 1;/s/return 1;/return 0;/'
mutant line-end          's/fwrite("TEST", 1, 4, file) == 4/fwrite("TEST\\n", 1, 5, file) == 5/'
mutant append-mode       's/fopen("test.txt", "w")/fopen("test.txt", "a")/'

if [ -n "$uncaught" ]; then
    echo "FAIL $preset: no case catches:$uncaught" >&2
    exit 1
fi
