#!/bin/sh
# Proves the case table: builds the program with each fault below put in and
# runs every case against each build. A fault that no case catches fails.
#
# usage: tests/mutants.sh [CMAKE-ARG...]   e.g. --toolchain cmake/musl.cmake

set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-mutants.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM

# One build tree for all of them, from a copy of the sources: only main.cpp changes.
mkdir "$scratch/source"
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$scratch/source")
cmake -S "$scratch/source" -B "$scratch/build" -DBUILD_TESTING=OFF "$@" >/dev/null
cases=$(sed -n 's/^\([a-z0-9-]*\)).*/\1/p' "$root/tests/cases.sh")

uncaught=
# mutant NAME SED-SCRIPT: the program with SED-SCRIPT applied to main.cpp.
mutant() {
    sed "$2" "$root/src/main.cpp" >"$scratch/source/src/main.cpp"
    if cmp -s "$root/src/main.cpp" "$scratch/source/src/main.cpp"; then
        echo "FAIL $1: the change no longer applies to src/main.cpp" >&2
        exit 1
    fi
    cmake --build "$scratch/build" >/dev/null
    caught=
    for case in $cases; do
        # A case that says it does not apply here (77) has not caught it.
        status=0
        sh "$root/tests/cases.sh" "$case" "$scratch/build/testfile" >/dev/null 2>&1 || status=$?
        [ "$status" -ne 1 ] || caught="$caught $case"
    done
    if [ -n "$caught" ]; then
        echo "$1: caught by$caught"
    else
        echo "$1: NOT CAUGHT by any case"
        uncaught="$uncaught $1"
    fi
}

mutant close-ignored     's/written = fclose(file) == 0 && written;/(void)fclose(file);/'
mutant flush-ignored     's/written = fflush(file) == 0 && written;/(void)fflush(file);/'
mutant open-failure-is-0 '/file == nullptr/,/return 1;/s/return 1;/return 0;/'
mutant line-end          's/fwrite("TEST", 1, 4, file) == 4/fwrite("TEST\\n", 1, 5, file) == 5/'
mutant append-mode       's/fopen("test.txt", "w")/fopen("test.txt", "a")/'

if [ -n "$uncaught" ]; then
    echo "FAIL: no case catches:$uncaught" >&2
    exit 1
fi
