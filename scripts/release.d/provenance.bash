# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# What made the release, for scripts/release, which sources this file: the
# Debian packages of the tools and of what the link took, what each build
# recorded, and BUILDINFO, the record of it all.

# Its inputs, from the file that scripts/release names when it sources this
# one (a "name=value" line for each fact of the release): those named below.
declare -A release=()
while IFS='=' read -r key value; do release[$key]=$value; done <"$1"
for key in root stage version commit; do
    [ -n "${release[$key]+set}" ] || fail "provenance.bash: $1 names no $key"
done
unset key value

# package_of PATH: "name architecture version" of the installed Debian package
# that holds PATH.
package_of() {
    local path owner
    case $1 in
    /*) path=$(readlink -f "$1") ;;
    *) path=$(readlink -f "$(command -v "$1")") ;;
    esac
    # With /usr merged, dpkg may know the file under /bin or /lib instead.
    owner=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "${path#/usr}" 2>/dev/null) ||
        fail "no Debian package holds $1 ($path)"
    dpkg-query -W -f='${Package} ${Architecture} ${Version}\n' "${owner%%: *}"
}

# source_of PATH: "source-name source-version" of the installed package that
# holds PATH, as Built-Using names it.
source_of() {
    local name arch _
    read -r name arch _ < <(package_of "$1")
    dpkg-query -W -f='${source:Package} ${source:Version}\n' "$name:$arch"
}

# deb_source DEB: "source-name source-version" of the package file DEB. Its
# Source field may carry the source's version, which differs from the binary's
# in a rebuild (binNMU).
deb_source() {
    local source
    source=$(dpkg-deb -f "$1" Source)
    [ -n "$source" ] || source=$(dpkg-deb -f "$1" Package)
    if [[ $source =~ ^([^ ]+)\ \((.+)\)$ ]]; then
        echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    else
        echo "$source $(dpkg-deb -f "$1" Version)"
    fi
}

# toolchain COMPILER: the packages of the compiler, its C++ compiler proper,
# assembler, linker and runtime library.
toolchain() {
    local file
    package_of "$1"
    for file in "$("$1" -print-prog-name=cc1plus)" "$("$1" -print-prog-name=as)" \
        "$("$1" -print-prog-name=ld)" "$("$1" -print-libgcc-file-name)"; do
        package_of "$file"
    done
}

# windres_preprocessor WINDRES RC: the command WINDRES runs to preprocess RC,
# as "command: name architecture version" of its package.
windres_preprocessor() {
    local said command
    said=$("$1" --verbose -i "$2" -o "${release[stage]}/probe.res" 2>&1) || fail "$1 --verbose: $said"
    command=$(sed -n 's/^Using `\([^ ]*\) .*/\1/p' <<<"$said" | head -n1)
    [ -n "$command" ] || fail "$1 --verbose names no preprocessor: $said"
    echo "$(readlink -f "$(command -v "$command" || echo "$command")"): $(package_of "$command")"
}

# environment PACKAGES: the Debian release and archive this machine builds
# from, and the installed packages that the file PACKAGES names (each line
# "name architecture version") with all they depend on (see closure).
environment() {
    local list
    echo "Debian release: $(cat /etc/debian_version)"
    for list in /var/lib/apt/lists/*_InRelease /var/lib/apt/lists/*_Release; do
        [ -f "$list" ] || continue
        sed -n '/^-----BEGIN PGP SIGNATURE/q; /^\(Origin\|Suite\|Codename\|Date\): /p' "$list" |
            paste -sd' ' | sed 's/^/archive: /'
    done | sort -u
    echo
    echo "installed packages: those of the tools the release runs, and all they depend on, as name architecture version:"
    closure <"$1"
}

# closure: of the packages that the input names (each line "name architecture
# version"), those installed here, and every installed package that they
# depend on, and so on (see closure.awk), as "name architecture version".
closure() {
    awk -F'|' -f "${release[root]}/scripts/release.d/closure.awk" \
        <(dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Architecture}|${Version}|${Provides}|${Pre-Depends}, ${Depends}\n') - | sort
}

# tool_differences RECORDED HERE: how the lines of HERE differ from those of
# RECORDED: a package ("name architecture version") at another version, one
# installed only on either side, any other line changed.
tool_differences() {
    awk -f "${release[root]}/scripts/release.d/tool-differences.awk" "$1" "$2" | sort
}

# musl_deb MUSL-DIR: the musl-dev .deb that cmake/linux.cmake unpacked in MUSL-DIR.
musl_deb() {
    local deb
    deb=$(find "$1" -maxdepth 1 -name 'musl-dev_*.deb')
    [ -f "$deb" ] || fail "no musl-dev .deb in $1"
    echo "$deb"
}

# musl_package MUSL-DIR: "name architecture version" of the musl-dev in MUSL-DIR.
musl_package() {
    dpkg-deb -f "$(musl_deb "$1")" Package Architecture Version | cut -d' ' -f2 | paste -sd' '
}

# musl_origin MUSL-DIR: for a musl-dev that cmake/musl-source.cmake built
# here, whose source files it keeps in MUSL-DIR/source, what it was built
# from, on one line; nothing for one downloaded from Debian.
musl_origin() {
    local file said=
    [ -d "$1/source" ] || return 0
    for file in "$1"/source/*; do
        said="$said${said:+, }${file##*/} (SHA-256 $(sha256sum <"$file" | cut -d' ' -f1))"
    done
    echo "built here by scripts/build-musl-dev.sh from Debian's musl source package: $said"
}

# musl_said MUSL-DIR: the musl-dev in MUSL-DIR, as the notices name it.
musl_said() {
    if [ -d "$1/source" ]; then
        echo "$(musl_package "$1"), built here from Debian's musl source package"
    else
        musl_package "$1"
    fi
}

# cache_value PRESET NAME: the value of NAME in the build's CMakeCache.txt.
cache_value() {
    cmake -N -LA "build/$1" 2>/dev/null | sed -n "s/^$2:[A-Z]*=//p"
}

# compiler_of PRESET LANG: the compiler of LANG (CXX, RC) that the build found,
# as CMake recorded it; a toolchain file's choice is not in the cache.
compiler_of() {
    local record
    record=$(find "build/$1/CMakeFiles" -maxdepth 2 -name "CMake${2}Compiler.cmake" | head -n1)
    [ -n "$record" ] || fail "$1: CMake recorded no $2 compiler"
    sed -n "s/^set(CMAKE_${2}_COMPILER \"\\(.*\\)\")\$/\\1/p" "$record"
}

# buildinfo PACKAGES PREPROCESSOR: BUILDINFO, from the file PACKAGES ("name
# architecture version" of each package that shaped the bytes), windres's
# PREPROCESSOR and the musl-devs built here (the stage's musl-built).
buildinfo() {
    # The tools of the release beyond those, whose packages and what they
    # depend on make the build environment. Nothing else installed here is named.
    {
        cat "$1"
        for tool in make sha256sum minisign sed awk find bash; do package_of "$tool"; done
    } >"${release[stage]}/tool-packages"
    cat <<EOF
testfile ${release[version]}

source commit: ${release[commit]}
SOURCE_DATE_EPOCH: $SOURCE_DATE_EPOCH

The same source, SOURCE_DATE_EPOCH and Debian packages give the same files, bit
for bit: scripts/release --verify, in the source archive, rebuilds and compares
them (see "Rebuilding a release" in CONTRIBUTING.md). These are the packages
that shaped the bytes, as name, architecture and version:

$(sort -u "$1")

windres's preprocessor: $2

The C libraries built here, not downloaded, each checked against
cmake/musl-dev.lock:

$(cat "${release[stage]}/musl-built" 2>/dev/null || echo none)

The build environment:

$(environment "${release[stage]}/tool-packages")
EOF
}
