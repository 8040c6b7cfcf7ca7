#!/usr/bin/env bash
# Checks the release as users get it. Makes it twice, from two clones of this
# checkout's HEAD at different paths, one after the other, under different
# umasks and time zones, and fails unless both give the same files, bit for
# bit. Then checks those files as downloaded: the checksums, the packages'
# lint, each archive's program, and the amd64 package installed and removed.
#
# usage: tests/release.sh
#
# Needs root (dpkg -i) and what scripts/release needs, and lintian.

set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
for tool in lintian:lintian unzip:unzip qemu-aarch64:qemu-user dpkg:dpkg; do
    command -v "${tool%:*}" >/dev/null ||
        { echo "tests/release.sh: needs ${tool%:*} (Debian package ${tool#*:})" >&2; exit 2; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-release-check.XXXXXX")
installed=
cleanup() {
    [ -z "$installed" ] || dpkg -r testfile >/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
    echo "FAIL release: $*" >&2
    exit 1
}

# --- Twice, the same --------------------------------------------------------------

first=$scratch/first/testfile
second=$scratch/a/longer/path/to/the/second/testfile
# The second clone is made after the first run, so that not even its files'
# times are the first's.
git clone -q "$root" "$first"
(unset SOURCE_DATE_EPOCH; umask 022; TZ=UTC "$first/scripts/release" "$scratch/dist-first")
git clone -q "$root" "$second"
(unset SOURCE_DATE_EPOCH; umask 077; TZ=Pacific/Chatham "$second/scripts/release" "$scratch/dist-second")

# contents DIR: the names in DIR and below it, sorted, on one line.
contents() {
    (cd "$1" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
}

[ "$(contents "$scratch/dist-first")" = "$(contents "$scratch/dist-second")" ] ||
    fail "the two runs made different sets of files"
differ=
for file in "$scratch/dist-first"/*; do
    cmp -s "$file" "$scratch/dist-second/${file##*/}" || differ="$differ ${file##*/}"
done
[ -z "$differ" ] || fail "these differ between the runs:$differ"
echo "reproducible: the same files, bit for bit, from both runs: $(contents "$scratch/dist-first")"
dist=$scratch/dist-first
version=$(contents "$dist" | sed -n 's/.*testfile_\([^_ ]*\)_amd64\.deb.*/\1/p')
[ -n "$version" ] || fail "no amd64 package"

# --- As downloaded ------------------------------------------------------------------

download=$scratch/download
mkdir "$download"
cp "$dist"/* "$download/"
(cd "$download" && sha256sum -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
# As the README tells: only some of the files downloaded.
mkdir "$scratch/some"
cp "$dist/SHA256SUMS" "$dist/testfile-$version-x86_64-linux.tar.gz" "$scratch/some/"
(cd "$scratch/some" && sha256sum -c SHA256SUMS --ignore-missing) ||
    fail "sha256sum -c SHA256SUMS --ignore-missing, beside one file"

lintian --fail-on error,warning "$dist"/*.deb || fail "lintian"
echo "lintian: no error or warning"

# probe RUNNER... : RUNNER run in an empty directory leaves TEST and exits 0.
probe() {
    local dir status
    dir=$(mktemp -d "$scratch/probe.XXXXXX")
    status=0
    (cd "$dir" && "$@") >"$dir.out" 2>&1 </dev/null || status=$?
    [ "$status" -eq 0 ] || fail "$*: exit status $status"
    [ ! -s "$dir.out" ] || fail "$*: printed $(head -c 200 "$dir.out")"
    [ "$(contents "$dir")" = "test.txt " ] || fail "$*: left $(contents "$dir")"
    [ "$(od -An -c "$dir/test.txt" | tr -d ' ')" = TEST ] || fail "$*: test.txt does not hold TEST"
}

unpacked=$scratch/unpacked
mkdir "$unpacked"
for arch in x86_64 aarch64; do
    name=testfile-$version-$arch-linux
    tar -C "$unpacked" -xzf "$download/$name.tar.gz"
    [ "$(contents "$unpacked/$name")" = "LICENSE README.md testfile testfile.1 " ] ||
        fail "$name.tar.gz holds $(contents "$unpacked/$name")"
done
probe "$unpacked/testfile-$version-x86_64-linux/testfile"
probe qemu-aarch64 "$unpacked/testfile-$version-aarch64-linux/testfile"
name=testfile-$version-x86_64-windows
(cd "$unpacked" && unzip -q "$download/$name.zip")
[ "$(contents "$unpacked/$name")" = "LICENSE README.md testfile.exe " ] ||
    fail "$name.zip holds $(contents "$unpacked/$name")"

for deb in amd64:x86_64 arm64:aarch64; do
    dpkg-deb -x "$download/testfile_${version}_${deb%:*}.deb" "$unpacked/deb-${deb%:*}"
    cmp "$unpacked/deb-${deb%:*}/usr/bin/testfile" "$unpacked/testfile-$version-${deb#*:}-linux/testfile" ||
        fail "the ${deb%:*} package and the ${deb#*:} tarball hold different programs"
done
echo "archives: each holds its one folder; the packages hold the tarballs' programs"

# --- Installed from the package, then removed ----------------------------------------

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
dpkg-query -W testfile >/dev/null 2>&1 && fail "testfile is installed already"
files=$(dpkg-deb -c "$download/testfile_${version}_amd64.deb" | awk '{ print substr($6, 2) }')
new=$(for file in $files; do [ -e "$file" ] || echo "$file"; done)
installed=yes
dpkg -i "$download/testfile_${version}_amd64.deb" >/dev/null
[ "$(command -v testfile)" = /usr/bin/testfile ] || fail "testfile is not on PATH as /usr/bin/testfile"
probe testfile
dpkg -r testfile >/dev/null
installed=
left=$(for file in $new; do [ ! -e "$file" ] || echo "$file"; done)
[ -z "$left" ] || fail "dpkg -r left behind: $left"
! dpkg-query -W testfile >/dev/null 2>&1 || fail "dpkg still knows testfile after dpkg -r"
echo "package: installs /usr/bin/testfile, which works; dpkg -r leaves nothing behind"
