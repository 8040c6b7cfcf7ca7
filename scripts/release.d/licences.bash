# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The licences of what the programs hold, for scripts/release, which sources
# this file: the NOTICES of each archive and the machine-readable copyright
# file of each .deb. Each licence fact comes from the table
# scripts/release.d/licences.txt; the texts come from the Debian packages' copyright
# files.

# Its inputs: the file of the release's facts that scripts/release names.
# shellcheck source=inputs.bash
. "${BASH_SOURCE[0]%/*}/inputs.bash"
inputs "$1" licences.bash root stage version maintainer

# licence FIELD SOURCE: the FIELD (spdx, debian, what or note) of the first row
# of scripts/release.d/licences.txt whose source matches SOURCE, a Debian source package
# or testfile.
licence() {
    local row cells column pattern value
    case $1 in
    spdx) column=1 ;;
    debian) column=2 ;;
    what) column=3 ;;
    note) column=4 ;;
    *) fail "licence: scripts/release.d/licences.txt has no column $1" ;;
    esac
    while IFS= read -r row; do
        case $row in '#'* | '') continue ;; esac
        IFS='|' read -r -a cells <<<"$row"
        pattern=${cells[0]%"${cells[0]##*[! ]}"}
        # shellcheck disable=SC2254 # the row's source is a pattern on purpose
        case $2 in
        $pattern)
            value=${cells[column]-}
            echo "${value%"${value##*[! ]}"}"
            return
            ;;
        esac
    done <"${release[root]}/scripts/release.d/licences.txt"
    fail "no licence known for the Debian source package $2, linked into a program: add it to scripts/release.d/licences.txt"
}

# source_name PATH: the name of the Debian source package of the installed
# file PATH.
source_name() {
    source_of "$1" | cut -d' ' -f1
}

# gcc_exception COMPILER: GCC's copyright statement and runtime library
# exception, from the copyright file of the package that holds its libgcc.
gcc_exception() {
    local package copyright text
    package=$(package_of "$("$1" -print-libgcc-file-name)")
    copyright=/usr/share/doc/${package%% *}/copyright
    text=$(awk -f "${release[root]}/scripts/release.d/gcc-exception.awk" "$copyright")
    if ! grep -q 'GCC is Copyright' <<<"$text" || ! grep -q '^2\. No Weakening' <<<"$text"; then
        fail "no libgcc notice and runtime exception found in $copyright"
    fi
    echo "$text"
}

# The licence tags below are text that NOTICES holds, not this file's own:
# REUSE-IgnoreStart

# notice SOURCE PACKAGE TEXT: one notice of NOTICES, for the code of the
# Debian source package SOURCE, from the binary package PACKAGE whose
# copyright file says TEXT.
notice() {
    local rule='========================================================================' note
    note=$(licence note "$1")
    printf '%s\n%s\n%s\n\n%s\n\n' "$rule" "$(licence what "$1") (from the Debian package $2)" "$rule" \
        "SPDX-License-Identifier: $(licence spdx "$1")${note:+ ($note)}

$3"
}

# notices KIND COMPILER MUSL-DIR ARCHIVE: NOTICES for the binary of ARCHIVE.
# MUSL-DIR holds a Linux build's musl-dev; a Windows build gives none (""),
# as its runtime is the compiler's. libgcc's notice is there when the link
# took GCC's code, as the components of ARCHIVE show.
notices() {
    local runtime libgcc
    cat <<EOF
Besides $(licence what testfile) (see LICENSE; SPDX-License-Identifier: $(licence spdx testfile)), the
testfile program holds code from the projects below, linked in when it was
built, each under its own licence. Their notices follow, as the Debian
packages it was built with carry them.

EOF
    if [ "$1" = linux ]; then
        notice "$(deb_source "$(musl_deb "$3")" | cut -d' ' -f1)" "$(musl_package "$3")" \
            "$(cat "$3/unpacked/usr/share/doc/musl-dev/copyright")"
    else
        runtime=$("$2" -print-file-name=libmsvcrt.a)
        notice "$(source_name "$runtime")" "$(package_of "$runtime")" \
            "$(cat "/usr/share/doc/$(package_of "$runtime" | cut -d' ' -f1)/copyright")"
    fi
    awk -F'|' -v archive="$4" '$1 == archive && $7 ~ /^gcc-/ { found = 1 } END { exit !found }' \
        "${release[stage]}/components" || return 0
    libgcc=$("$2" -print-libgcc-file-name)
    notice "$(source_name "$libgcc")" "$(package_of "$libgcc")" "$(gcc_exception "$2")"
}
# REUSE-IgnoreEnd

# as_field TEXT: TEXT as a field's continuation lines.
as_field() {
    sed 's/^$/./; s/^/ /'
}

# debian_copyright COMPILER MUSL-DIR: the package's copyright file, machine
# readable: a paragraph for testfile's own files, one for the program (what
# it holds from musl and GCC), and the licences' texts.
debian_copyright() {
    local musl_copyright=$2/unpacked/usr/share/doc/musl-dev/copyright libgcc own musl gcc
    libgcc=$("$1" -print-libgcc-file-name)
    own=$(licence debian testfile)
    musl=$(licence debian "$(deb_source "$(musl_deb "$2")" | cut -d' ' -f1)")
    gcc=$(licence debian "$(source_name "$libgcc")")
    cat <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: testfile
Upstream-Contact: ${release[maintainer]}
Source: the source archive testfile-${release[version]}.tar.gz, released beside this package

Files: *
Copyright: 2026 the testfile authors
License: $own

Files: usr/bin/testfile
Copyright: 2026 the testfile authors
EOF
    # musl's and GCC's copyright lines, as their packages state them.
    sed -n -e '/^Files: \*$/,/^License:/{' -e '/^Copyright: /{s/^Copyright: */ /;p;d;}' -e '/^ /p' -e '}' "$musl_copyright"
    gcc_exception "$1" | awk '/^GCC is Copyright/ { text = 1; sub(/^GCC is Copyright */, "") } text && /^$/ { exit } text { print " " $0 }'
    cat <<EOF
License: $own and $musl and $gcc
Comment: The program is testfile's own code ($own), linked statically with
 musl, the C library ($musl; from the Debian package $(musl_package "$2")),
 and GCC's start files and runtime library (GPL-3+ with the GCC runtime
 library exception; from the Debian package
 $(package_of "$libgcc")).

License: $own
EOF
    # The licence's own text, after its title and copyright lines.
    sed -n '/^Permission/,$p' LICENSE | as_field
    echo
    echo "License: $musl"
    # musl's paragraph of the licence's text, not the Files paragraphs that name it.
    awk -v title="License: $musl" 'prev == "" && $0 == title { text = 1; prev = $0; next } text && /^[^ ]/ { exit } text { print } { prev = $0 }' "$musl_copyright"
    echo
    echo "License: $gcc"
    {
        gcc_exception "$1"
        echo
        echo "On Debian systems, the complete text of the GNU General Public License"
        echo "version 3 can be found in /usr/share/common-licenses/GPL-3."
    } | as_field
}
