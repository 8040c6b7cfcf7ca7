#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: readme-downloads.sh ROOT VERSION
# README's download tables must name, in the presets' order, one row for each
# build that ships. A Linux row gives what `uname -m` says on such a machine,
# its .deb, its .rpm and its tarball. A Windows row gives the processor as
# Windows names it (the installer's platform), its .msi and its zip. A preset
# added, renamed or given another name for an architecture fails here until
# the README follows.

# shellcheck disable=SC2016 # the backquotes are Markdown's, not the shell's

set -eu

[ $# -eq 2 ] || { echo "usage: readme-downloads.sh ROOT VERSION" >&2; exit 2; }
root=$1
version=$2

presets=$(cmake -P "$root/cmake/presets.cmake" --ships system uname arch rpm processor msi)
expected=$(printf '%s\n' "$presets" | while read -r system uname arch rpm processor _; do
    [ "$system" = linux ] || continue
    [ "$uname" != - ] || { echo "the preset for $processor has no uname field" >&2; exit 2; }
    # Several names, as "`a` or `b`".
    names=$(printf '%s' "$uname" | sed 's/^/`/; s/$/`/; s/,/` or `/g')
    printf '| %s | `testfile_%s_%s.deb` | `testfile-%s-1.%s.rpm` | `testfile-%s-%s-linux.tar.gz` |\n' \
        "$names" "$version" "$arch" "$version" "$rpm" "$version" "$processor"
done)
expected=$expected$(printf '%s\n' "$presets" | while read -r system _ _ _ processor msi; do
    [ "$system" = windows ] || continue
    [ "$msi" != - ] || { echo "the preset for $processor has no msi field" >&2; exit 2; }
    printf '\n| `%s` | `testfile-%s-%s-windows.msi` | `testfile-%s-%s-windows.zip` |' \
        "$msi" "$version" "$processor" "$version" "$processor"
done)

# Both tables, one after the other.
actual=$(awk -v header='| `uname -m` says |' -f "$root/tests/docs/readme-downloads.awk" "$root/README.md"
    awk -v header='| Windows on |' -f "$root/tests/docs/readme-downloads.awk" "$root/README.md")

if [ "$actual" != "$expected" ]; then
    echo "FAIL: README.md's download tables do not match the presets that ship." >&2
    echo "They should read:" >&2
    printf '%s\n' "$expected" >&2
    echo "They read:" >&2
    printf '%s\n' "${actual:-(no table found)}" >&2
    exit 1
fi
printf 'README.md names every build that ships:\n%s\n' "$actual"
