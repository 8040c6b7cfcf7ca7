#!/bin/sh
# Proves the case table on one build: builds the program with each fault below
# put in (each a change a developer might make in good faith), runs the whole
# table through CTest against each build, and fails if no case catches a fault
# that can show on this platform. Faults that cannot show here are named, with
# the reason. A variant that is right must pass every case. A case that is
# skipped (77) has not caught anything; a broken harness (99, or no status at
# all) stops the run.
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
if grep -q '^archive=.*-windows$' "$build/release-info"; then
    platform=windows
elif grep -q '^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=qemu' "$build/CMakeCache.txt"; then
    platform=emulated
else
    platform=native
fi

# cannot_show NAME: why the fault NAME cannot show on this platform, if it cannot.
cannot_show() {
    case $platform:$1 in
    windows:close-ignored) echo "Wine drops the errors of a close" ;;
    windows:flush-ignored) echo "the C runtime's fclose writes again what the ignored flush could not, and reports that failure" ;;
    windows:mode-0644 | windows:umask-077 | windows:fchmod-after-open)
        echo "Wine's server creates the file, with modes of its own" ;;
    windows:nofollow) echo "Windows has no O_NOFOLLOW" ;;
    windows:w-plus) echo "Wine cannot open a write-only file, so the case that shows it does not run there" ;;
    windows:eintr-retry | emulated:eintr-retry) echo "only strace injects EINTR, and it cannot see through the emulator" ;;
    *) return 1 ;;
    esac
}

# Under Wine, one prefix serves every run of the table.
fixtures=
if [ "$platform" = windows ]; then
    ctest --test-dir "$build" -R '^wine-prefix-create$' >"$scratch/ctest.log" 2>&1 ||
        { cat "$scratch/ctest.log" >&2; echo "FAIL $preset: the harness is broken: no Wine prefix" >&2; exit 1; }
    trap 'ctest --test-dir "$build" -R "^wine-prefix-remove\$" >/dev/null 2>&1; rm -rf "$scratch"' EXIT
    fixtures="--fixture-exclude-any wine -E ^wine-prefix-"
fi

# run_table NAME: every case against the build; sets caught.
run_table() {
    cmake --build "$build" >/dev/null
    statuses=$scratch/statuses
    rm -rf "$statuses"
    mkdir "$statuses"
    # shellcheck disable=SC2086 # a list of options
    TESTFILE_STATUS_DIR=$statuses ctest --test-dir "$build" -j4 $fixtures >"$scratch/ctest.log" 2>&1 || true
    caught=
    for case in $cases; do
        status=$(cat "$statuses/$case" 2>/dev/null || echo none)
        case $status in
        0 | 77) ;;
        1) caught="$caught $case" ;;
        *)
            cat "$scratch/ctest.log" >&2
            echo "FAIL $preset, $1: the harness is broken: case $case ended with status $status" >&2
            exit 1
            ;;
        esac
    done
}

# apply NAME SED-SCRIPT: main.cpp with SED-SCRIPT applied.
apply() {
    sed "$2" "$root/src/main.cpp" >"$scratch/source/src/main.cpp"
    if cmp -s "$root/src/main.cpp" "$scratch/source/src/main.cpp"; then
        echo "FAIL $1: the change no longer applies to src/main.cpp" >&2
        exit 1
    fi
}

uncaught=
# mutant NAME SED-SCRIPT: the program with a fault, which some case must catch.
mutant() {
    if reason=$(cannot_show "$1"); then
        echo "$preset, $1: cannot show here: $reason"
        return
    fi
    apply "$1" "$2"
    run_table "$1"
    if [ -n "$caught" ]; then
        echo "$preset, $1: caught by$caught"
    else
        echo "$preset, $1: NOT CAUGHT by any case"
        uncaught="$uncaught $1"
    fi
}

wronged=
# variant NAME SED-SCRIPT: the program written another way that is just as
# right, which every case must pass.
variant() {
    apply "$1" "$2"
    run_table "$1"
    if [ -n "$caught" ]; then
        echo "$preset, $1 (right): FAILED by$caught"
        wronged="$wronged $1"
    else
        echo "$preset, $1 (right): passes every case"
    fi
}

open='    FILE \*file = fopen("test.txt", "w");'
mutant close-ignored     's/written = fclose(file) == 0 && written;/(void)fclose(file);/'
mutant flush-ignored     's/written = fflush(file) == 0 && written;/(void)fflush(file);/'
mutant open-failure-is-0 '/file == nullptr/,/return 1;/s/return 1;/return 0;/'
mutant line-end          's/fwrite("TEST", 1, 4, file) == 4/fwrite("TEST\\n", 1, 5, file) == 5/'
mutant append-mode       's/fopen("test.txt", "w")/fopen("test.txt", "a")/'
mutant w-plus            's/fopen("test.txt", "w")/fopen("test.txt", "w+")/'
mutant mode-0644         "1i #include <fcntl.h>
s|$open|    int fd = open(\"test.txt\", O_WRONLY \| O_CREAT \| O_TRUNC, 0644);\\
    FILE *file = fd < 0 ? nullptr : fdopen(fd, \"w\");|"
mutant umask-077         "1i #include <sys/stat.h>
s|$open|    umask(077);\\
&|"
mutant fchmod-after-open '1i #include <sys/stat.h>
/        return 1;/a\    fchmod(fileno(file), 0600);'
mutant nofollow          "1i #include <fcntl.h>
s|$open|    int fd = open(\"test.txt\", O_WRONLY \| O_CREAT \| O_TRUNC \| O_NOFOLLOW, 0666);\\
    FILE *file = fd < 0 ? nullptr : fdopen(fd, \"w\");|"
mutant remove-first      "s|$open|    remove(\"test.txt\");\\
&|"
mutant write-and-rename  's/fopen("test.txt", "w")/fopen("test.txt.new", "w")/
s/    return written ? 0 : 1;/    written = rename("test.txt.new", "test.txt") == 0 \&\& written;\
&/'
mutant cut-after-write   "1i #include <fcntl.h>\\
#ifdef _WIN32\\
#include <io.h>\\
#define ftruncate _chsize\\
#else\\
#include <unistd.h>\\
#endif
s|$open|    int fd = open(\"test.txt\", O_WRONLY \| O_CREAT, 0666);\\
    FILE *file = fd < 0 ? nullptr : fdopen(fd, \"w\");|
s|    written = fflush(file) == 0 \\&\\& written;|&\\
    (void)ftruncate(fileno(file), 4);|"
mutant skip-when-same    "1i #include <string.h>
s|$open|    FILE *old = fopen(\"test.txt\", \"rb\");\\
    char held[5] = {0};\\
    if (old != nullptr \\&\\& fread(held, 1, 5, old) == 4 \\&\\& memcmp(held, \"TEST\", 4) == 0)\\
        return 0;\\
&|"
mutant reads-stdin       's/    return written ? 0 : 1;/    (void)getchar();\
&/'
mutant eintr-retry       '1i #include <errno.h>
s/    written = fflush(file) == 0 && written;/    int flushed;\
    while ((flushed = fflush(file)) != 0 \&\& errno == EINTR) {\
    }\
    written = flushed == 0 \&\& written;/'
variant dot-slash        's|fopen("test.txt", "w")|fopen("./test.txt", "w")|'

if [ -n "$uncaught" ] || [ -n "$wronged" ]; then
    [ -z "$uncaught" ] || echo "FAIL $preset: no case catches:$uncaught" >&2
    [ -z "$wronged" ] || echo "FAIL $preset: the table fails right programs:$wronged" >&2
    exit 1
fi
