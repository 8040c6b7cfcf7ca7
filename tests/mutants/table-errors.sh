#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: table-errors.sh ROOT
# A fault line of tests/mutants/mutants.txt that names a row the case table
# lacks (renamed, or misspelled) would prove nothing, so mutants.sh must
# refuse it before it builds anything: fail, and name the line and the row.
# Each table below is given to a copy of mutants.sh, beside the real case
# table, and must end that way.

set -eu

[ $# -eq 1 ] || { echo "usage: table-errors.sh ROOT" >&2; exit 2; }
root=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-table-errors.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM

# What mutants.sh reads before it builds.
(cd "$root" && cp --parents -t "$scratch" CMakePresets.json cmake/presets.cmake \
    scripts/packages.sh scripts/package-for.awk scripts/packages.txt \
    tests/cases/case.sh tests/cases/cases.txt src/main.cpp tests/mutants/mutants.sh tests/mutants/*.diff)

# Each case is two lines: the table's one line, then the error it must give.
wrong=
while IFS= read -r line && IFS= read -r said; do
    printf '%s\n' "$line" >"$scratch/tests/mutants/mutants.txt"
    status=0
    sh "$scratch/tests/mutants/mutants.sh" default >"$scratch/out" 2>&1 || status=$?
    if [ "$status" -ne 1 ] || ! grep -qxF "$said" "$scratch/out"; then
        wrong=yes
        echo "table [$line]: mutants.sh must end with status 1, saying [$said]; it ended with status $status, saying:" >&2
        cat "$scratch/out" >&2
    fi
done <<'EOF'
fault close-ignored | | no-such-row
FAIL default: tests/mutants/mutants.txt:1: close-ignored names the row no-such-row, which tests/cases/cases.txt lacks
fault close-ignored | | close-fails fs-close-fail
FAIL default: tests/mutants/mutants.txt:1: close-ignored names the row fs-close-fail, which tests/cases/cases.txt lacks
EOF
[ -z "$wrong" ]
