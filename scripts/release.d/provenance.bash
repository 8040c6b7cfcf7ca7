# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# What made the release, for scripts/release, which sources this file: the
# Debian packages of the tools and of what the link took, what each build
# recorded, and BUILDINFO, the record of it all in Debian's .buildinfo form
# (dpkg-genbuildinfo reads the package's debian/ directory that pack.bash makes).

# It reads the release's facts (root, stage, out, commit) from the array
# release, which scripts/release sets before it sources this file.
# shellcheck disable=SC2154 # release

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

# toolchain COMPILER: the packages of the GCC, its C++ compiler proper,
# assembler, linker and runtime library.
toolchain() {
    local file
    package_of "$1"
    for file in "$("$1" -print-prog-name=cc1plus)" "$("$1" -print-prog-name=as)" \
        "$("$1" -print-prog-name=ld)" "$("$1" -print-libgcc-file-name)"; do
        package_of "$file"
    done
}

# windres_preprocessor WINDRES RC [FLAG...]: the command WINDRES runs, given
# FLAG..., to preprocess RC, as "command: name architecture version" of its
# package. binutils' windres says "Using `COMMAND ...'".
windres_preprocessor() {
    local windres=$1 rc=$2 said command
    shift 2
    said=$("$windres" "$@" --verbose -i "$rc" -o "${release[stage]}/probe.res" 2>&1) || fail "$windres --verbose: $said"
    command=$(sed -n 's/^Using `\([^ ]*\) .*/\1/p' <<<"$said" | head -n1)
    [ -n "$command" ] || fail "$windres --verbose names no preprocessor: $said"
    echo "$(readlink -f "$(command -v "$command" || echo "$command")"): $(package_of "$command")"
}

# build_depends PACKAGES: the packages that the file PACKAGES names (a line
# "name architecture version" each), as a Build-Depends field names them, a
# line each: by name, with the architecture where it is neither this
# machine's nor all.
build_depends() {
    awk -v native="$(dpkg --print-architecture)" '{ print ($2 == native || $2 == "all") ? $1 : $1 ":" $2 }' "$1" | sort -u
}

# genbuildinfo ROOTS DIR FILE...: dpkg-genbuildinfo's record of a build of
# testfile whose files are FILE... in DIR, with their checksums. Its
# Installed-Build-Depends is dpkg's resolution, on this machine, of the
# packages that the file ROOTS names (a line each, as build_depends gives
# them), what they depend on, Debian's essential packages and
# build-essential. Its Build-Date is SOURCE_DATE_EPOCH, as every time of the
# release is, so that the same build gives the same record.
genbuildinfo() {
    local roots=$1 dir=$2 work file
    shift 2
    work=$(mktemp -d "${release[stage]}/buildinfo.XXXXXX")
    mkdir "$work/debian"
    printf 'Source: testfile\nBuild-Depends: %s\n\nPackage: testfile\nArchitecture: any\n' \
        "$(paste -sd, "$roots" | sed 's/,/, /g')" >"$work/debian/control"
    cp "$(debian_source)/debian/changelog" "$work/debian/changelog"
    for file; do printf '%s - -\n' "$file"; done >"$work/debian/files"
    (cd "$work" && dpkg-genbuildinfo --build=binary -u"$dir" -O) >"$work/buildinfo" ||
        fail "dpkg-genbuildinfo could not record the build"
    sed "s/^Build-Date: .*/Build-Date: $(date -u -R -d "@$SOURCE_DATE_EPOCH")/" "$work/buildinfo"
}

# archives: the Debian archives that apt installs from here, a line each.
archives() {
    local list
    for list in /var/lib/apt/lists/*_InRelease /var/lib/apt/lists/*_Release; do
        [ -f "$list" ] || continue
        sed -n '/^-----BEGIN PGP SIGNATURE/q; /^\(Origin\|Suite\|Codename\|Date\): /p' "$list" | paste -sd' '
    done | sort -u
}

# field NAME FILE: the value of the field NAME of FILE, a record in Debian's
# form (deb822): its first line's text, if any, then its continuation lines
# without their leading space.
field() {
    awk -v name="$1" '
        taking && /^[^ ]/ { exit }
        taking { print substr($0, 2); next }
        index($0, name ":") == 1 { taking = 1; value = substr($0, length(name) + 2); sub(/^ +/, "", value); if (value != "") print value }
    ' "$2"
}

# as_lines: the input's lines as a field's continuation lines.
as_lines() {
    sed 's/^/ /'
}

# as_list: the input's lines as a field's continuation lines, a comma after
# each but the last, as Debian's relationship fields are written.
as_list() {
    as_lines | sed '$!s/$/,/'
}

# tool_differences [--machine] RECORDED HERE [FIELD...]: how HERE, a record in BUILDINFO's
# form, differs from RECORDED (see tool-differences.awk), in those fields only
# when they are named; with --machine, as verify's lines for programs.
tool_differences() {
    local machine=
    [ "$1" != --machine ] || { machine=1 && shift; }
    awk -v only="${*:3}" -v machine="$machine" -f "${release[root]}/scripts/release.d/tool-differences.awk" "$1" "$2" | sort
}

# only_file DIR PATTERN WHAT: the one file of DIR whose name matches PATTERN
# (WHAT says what it is, for the message when there is none).
only_file() {
    local file
    file=$(find "$1" -maxdepth 1 -name "$2")
    [ -f "$file" ] || fail "no $3 in $1"
    echo "$file"
}

# musl_deb MUSL-DIR: the musl-dev .deb that cmake/musl-sysroot.cmake unpacked in MUSL-DIR.
musl_deb() {
    only_file "$1" 'musl-dev_*.deb' "musl-dev .deb"
}

# musl_package MUSL-DIR: "name architecture version" of the musl-dev in MUSL-DIR.
musl_package() {
    dpkg-deb -f "$(musl_deb "$1")" Package Architecture Version | cut -d' ' -f2 | paste -sd' '
}

# musl_record MUSL-DIR: the musl-dev .deb in MUSL-DIR, its SHA-256 (the lock's)
# and where it came from, on one line.
musl_record() {
    local deb
    deb=$(musl_deb "$1")
    echo "${deb##*/} (SHA-256 $(sha256sum <"$deb" | cut -d' ' -f1)), Debian's package, downloaded"
}

# cache_value PRESET NAME: the value of NAME in the build's CMakeCache.txt.
cache_value() {
    cmake -N -LA "build/$1" 2>/dev/null | sed -n "s/^$2:[A-Z]*=//p"
}

# ask_toolchains PRESET: the query, made before the build is configured, that
# has CMake's file API write its toolchains reply into the build tree
# (cmake-file-api(7)), which compiler_of reads.
ask_toolchains() {
    mkdir -p "build/$1/.cmake/api/v1/query"
    : >"build/$1/.cmake/api/v1/query/toolchains-v1"
}

# compiler_of PRESET LANG: the compiler of LANG (CXX, RC) that the build found,
# as the file API's toolchains reply names it; a toolchain file's choice is
# not in the cache.
compiler_of() {
    local reply=build/$1/.cmake/api/v1/reply index toolchains compiler
    index=$(find "$reply" -maxdepth 1 -name 'index-*.json' 2>/dev/null | sort | tail -n1)
    [ -n "$index" ] || fail "$1: CMake wrote no file API reply in $reply"
    toolchains=$(jq -r '.reply["toolchains-v1"].jsonFile // empty' "$index")
    [ -n "$toolchains" ] || fail "$1: CMake's reply $index has no toolchains"
    compiler=$(jq -r --arg language "$2" '.toolchains[] | select(.language == $language) | .compiler.path // empty' "$reply/$toolchains")
    [ -n "$compiler" ] || fail "$1: CMake found no $2 compiler"
    echo "$compiler"
}

# words VALUE: the words of VALUE, a flags value of the cache, a line each, as
# separate_arguments splits a command line (see words.cmake).
words() {
    cmake -D "WORDS=$1" -P "${release[root]}/scripts/release.d/words.cmake"
}

# buildinfo PACKAGES PREPROCESSORS MUSL-DEBS FILE...: BUILDINFO, Debian's
# .buildinfo of the release, by dpkg-genbuildinfo: the files FILE... in
# OUTDIR with their checksums; the installed packages that PACKAGES names
# ("name architecture version" of each that shaped the bytes) and the
# release's other tools, with what they depend on (Installed-Build-Depends).
# Then what Debian's form has no field for: the source commit; those tools'
# packages, from which verify resolves this machine's; the preprocessor that
# each Windows build's windres ran (the file PREPROCESSORS, a line
# "processor: command: package" each); each musl-dev linked (the file
# MUSL-DEBS, a line each, as cmake/musl-dev.lock pins them), which no
# package here installs; and the archives apt installs from.
buildinfo() {
    local packages=$1 preprocessors=$2 musl=$3 tools=${release[stage]}/build-tools tool
    shift 3
    {
        cat "$packages"
        for tool in make sha256sum minisign sed awk find bash; do package_of "$tool"; done
    } | build_depends /dev/stdin >"$tools"
    genbuildinfo "$tools" "${release[out]}" "$@"
    echo "X-Source-Commit: ${release[commit]}"
    echo "X-Build-Tools:"
    as_list <"$tools"
    echo "X-Windres-Preprocessor:"
    sort "$preprocessors" | as_lines
    echo "X-Musl-Dev:"
    sort "$musl" | as_lines
    echo "X-Debian-Archives:"
    archives | as_lines
}
