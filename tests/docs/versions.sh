#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: versions.sh ROOT VERSION
# The documents a user reads must name VERSION, project()'s in CMakeLists.txt
# (CTest passes it): README.md, in its download table and its examples, and
# testfile.1's header, which also carries the date of VERSION's entry in
# CHANGELOG.md; and cmake/version.cmake, the scripts' reader of it, must
# read it. A version raised in CMakeLists.txt alone fails here, naming each
# document and line that still says another.

set -eu

[ $# -eq 2 ] || { echo "usage: versions.sh ROOT VERSION" >&2; exit 2; }
root=$1
version=$2
cd "$root"

wrong=$(awk -v version="$version" -f tests/docs/versions.awk README.md)
# The scripts' reader of the version must read CMake's own.
read=$(cmake -P cmake/version.cmake 2>&1) || true
[ "$read" = "$version" ] || wrong="$wrong
cmake/version.cmake: reads [$read], not CMake's $version"
# The manual page's header: .TH TITLE SECTION DATE SOURCE MANUAL.
header=$(grep -n '^\.TH ' testfile.1 | head -n 1)
line=${header%%:*}
header=${header#*:}
case $header in
*" \"testfile $version\" "*) ;;
*) wrong="$wrong
testfile.1:$line: names another version than \"testfile $version\": $header" ;;
esac
pattern=$(printf '%s' "$version" | sed 's/\./\\./g')
date=$(sed -n "s/^## $pattern - \([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\)\$/\1/p" CHANGELOG.md)
if [ -z "$date" ]; then
    wrong="$wrong
CHANGELOG.md: has no '## $version - YYYY-MM-DD' entry, whose date testfile.1 carries"
else
    case $header in
    ".TH TESTFILE 1 $date "*) ;;
    *) wrong="$wrong
testfile.1:$line: has another date than $version's in CHANGELOG.md, $date: $header" ;;
    esac
fi
wrong=$(printf '%s\n' "$wrong" | sed '/^$/d')

if [ -n "$wrong" ]; then
    echo "FAIL: these documents do not name version $version:" >&2
    printf '%s\n' "$wrong" >&2
    exit 1
fi
echo "README.md and testfile.1 name version $version"
