#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Builds the MinGW-w64 runtime and headers for TRIPLE, a Windows target that
# Debian has no MinGW-w64 compiler for, from Debian's mingw-w64 source
# package in SOURCE-DIR (its .dsc and the files that the .dsc names), with
# clang-16 and LLVM's archiver and dlltool. Puts in OUT-DIR one archive,
# mingw-w64_VERSION_TRIPLE.tar.gz, holding the sysroot (include/ and lib/)
# and Debian's copyright file of the package (share/doc/mingw-w64/copyright).
# Run by cmake/mingw-sysroot.cmake, which checks every file against
# cmake/mingw-w64.lock, before and after.
#
# usage: sh scripts/build-mingw-w64.sh TRIPLE CRT SOURCE-DIR OUT-DIR
#
# CRT is the runtime's own name for the set of libraries of TRIPLE's
# processor, the directory they are built in (its preset's
# TESTFILE_MINGW_CRT): it is built, and every other set the runtime's
# configure offers is not.
#
# Only what the program's link takes is built: the start files, libmingw32,
# libmingwex, and the import libraries of the DLLs that clang's MinGW driver
# and CMake's link line name. libgcc.a holds __chkstk, which the runtime calls and which GCC's
# libgcc gives on the other MinGW targets; libgcc_eh.a, GCC's unwinder, is
# empty, for the program throws nothing. The same source and tools give the
# same archive, bit for bit: the build runs in a fresh directory of its own
# with an empty environment but PATH, LC_ALL=C, TZ=UTC and umask 022; the
# archivers are deterministic; and the tar holds no owner, fixed modes, and the time of
# the source's changelog.

set -eu
[ $# -eq 4 ] || { echo "usage: sh scripts/build-mingw-w64.sh TRIPLE CRT SOURCE-DIR OUT-DIR" >&2; exit 2; }
triple=$1 crt=$2 source=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd -P)
cpu=${triple%%-*}

set -- "$source"/*.dsc
{ [ $# -eq 1 ] && [ -f "$1" ]; } || { echo "build-mingw-w64.sh: $source must hold one .dsc" >&2; exit 1; }
dsc=$(cd "$(dirname "$1")" && pwd -P)/${1##*/}
chkstk=$here/mingw-w64/chkstk-$cpu.S
[ -f "$chkstk" ] || { echo "build-mingw-w64.sh: no $chkstk: the runtime's __chkstk for $cpu" >&2; exit 1; }

umask 022
work=$(mktemp -d "${TMPDIR:-/tmp}/testfile-mingw-w64.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
# Autoconf's scripts cannot take a directory whose path holds a space.
case $work in
*[[:space:]]*) echo "build-mingw-w64.sh: $work holds a space, which the runtime's build cannot take: name another TMPDIR" >&2; exit 1 ;;
esac

# run LOG COMMAND...: COMMAND in the clean environment, its output in LOG,
# whose end is shown when it fails.
run() {
    log=$work/$1.log
    shift
    env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" LC_ALL=C TZ=UTC "$@" >"$log" 2>&1 || {
        tail -n 40 "$log" >&2
        echo "build-mingw-w64.sh: $* failed (the end of its log is above)" >&2
        exit 1
    }
}
mkdir "$work/home" "$work/tmp" "$work/build" "$work/build/headers" "$work/build/crt" "$work/root"
cd "$work"
run unpack dpkg-source -x "$dsc" src
epoch=$(cd src && dpkg-parsechangelog -STimestamp)
version=$(cd src && dpkg-parsechangelog -SVersion)

# The paths the objects may hold (a source file's name, __FILE__) are
# relative to this directory, or mapped to ".".
cc="clang-16 --target=$triple --sysroot=$work/root"
flags="-O2 -ffile-prefix-map=$work=."
tools="AR=llvm-ar-16 RANLIB=llvm-ranlib-16 DLLTOOL=llvm-dlltool-16"

cd "$work/build/headers"
run headers-configure ../../src/mingw-w64-headers/configure --host="$triple" --prefix="$work/root" --with-default-msvcrt=msvcrt
run headers-install make install

cd "$work/build/crt"
configure=../../src/mingw-w64-crt/configure
sets=$("$configure" --help | sed -n 's/^ *--enable-\(lib[a-z0-9]*\) .*/\1/p' | tr '\n' ' ')
case " $sets" in
*" $crt "*) ;;
*) echo "build-mingw-w64.sh: the runtime builds the library sets [${sets% }], not $crt" >&2; exit 1 ;;
esac
choice=
for set in $sets; do
    if [ "$set" = "$crt" ]; then choice="$choice --enable-$set"; else choice="$choice --disable-$set"; fi
done
# shellcheck disable=SC2086 # the words of $choice and $tools
run crt-configure "$configure" --host="$triple" --prefix="$work/root" $choice --with-default-msvcrt=msvcrt \
    CC="$cc" CFLAGS="$flags" CCASFLAGS="$flags" $tools
dir=$crt
objects="crt2.o crtbegin.o crtend.o"
# Those that clang's MinGW driver links, and those of CMake's default link
# line for Windows, which its test of the compiler links too.
libraries="libmingw32.a libmingwex.a libmoldname.a libmsvcrt.a libkernel32.a libadvapi32.a libshell32.a libuser32.a
    libgdi32.a libwinspool.a libole32.a liboleaut32.a libuuid.a libcomdlg32.a"
targets=
for name in $objects $libraries; do targets="$targets $dir/$name"; done
mkdir "$dir"
# shellcheck disable=SC2086 # one target a word
run crt-build make -j"$(nproc)" $targets
mkdir "$work/root/lib"
for name in $objects $libraries; do cp "$dir/$name" "$work/root/lib/"; done

cd "$work"
# shellcheck disable=SC2086 # the words of $cc and $flags
run chkstk $cc $flags -c "$chkstk" -o chkstk.o
run libgcc llvm-ar-16 rcD root/lib/libgcc.a chkstk.o
run libgcc_eh llvm-ar-16 rcD root/lib/libgcc_eh.a

# The package's copyright file, for the notices of what links it.
mkdir -p root/share/doc/mingw-w64
cp src/debian/copyright root/share/doc/mingw-w64/copyright
name=mingw-w64_${version}_$triple.tar.gz
tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode=u+rwX,go=rX --format=gnu \
    -C root -cf - include lib share | gzip -9n >"$name"
mv "$name" "$out/"
