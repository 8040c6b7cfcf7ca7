# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The SBOM, for scripts/release, which sources this file: each program's link
# map, the components that it shows were linked in, and the SPDX document of
# them all.

# It reads the release's facts (root, stage, out, version) from the array
# release, which scripts/release sets before it sources this file.
# shellcheck disable=SC2154 # release

# link_map PRESET: the link map that the build's own link wrote, as its preset
# asks (TESTFILE_LINK_MAP in CMakeLists.txt): the map of the very program
# that ships, so no second link is needed to learn what it holds.
link_map() {
    local map=${release[root]}/build/$1/testfile.map
    [ -s "$map" ] || fail "$1: its link wrote no map ($map): the preset must set TESTFILE_LINK_MAP"
    echo "$map"
}

# linked MAP: each file from outside the build that the link took (see
# linked.awk). The build's own files are named relative to it.
linked() {
    awk -f "${release[root]}/scripts/release.d/linked.awk" "$1" | sort
}

# components PRESET [MUSL-DIR]: one line for each component linked into the
# build's program, as "name|package|architecture|version|source|source-version|licence|files".
# MUSL-DIR, for a Linux build, holds the musl-dev that it unpacked.
components() {
    local map taken file key name package source
    declare -A files=() what=()
    map=$(link_map "$1")
    taken=$(linked "$map")
    while read -r file; do
        if [ -n "${2:-}" ] && [[ $(readlink -f "$file") == "$(readlink -f "$2")"/* ]]; then
            package=$(musl_package "$2")
            source=$(deb_source "$(musl_deb "$2")")
        else
            package=$(package_of "$file")
            source=$(source_of "$file")
        fi
        name=${source%% *}
        case $name in
        gcc-*) case $file in *.o | *.obj) name="GCC start files" ;; *) name=$(basename "$file" .a) ;; esac ;;
        mingw-w64) name="MinGW-w64 runtime" ;;
        esac
        key="$name|${package// /|}|${source// /|}|$(licence spdx "${source%% *}")"
        what[$key]=1
        files[$key]="${files[$key]:-}${files[$key]:+ }${file##*/}"
    done <<<"$taken"
    [ ${#what[@]} -gt 0 ] || fail "$1: the link map names no input"
    for key in "${!what[@]}"; do echo "$key|${files[$key]}"; done | sort
}

# sbom TABLE: the SPDX 2.3 document of the programs and what they hold. TABLE
# has a line for each component of each program:
# "program-archive|program-path|component fields (see components)".
sbom() {
    local namespace created
    namespace="https://testfile.invalid/spdx/testfile-${release[version]}-$(sha256sum <"${release[out]}/testfile-${release[version]}.tar.gz" | cut -c1-16)"
    created=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)
    while IFS='|' read -r archive program rest; do
        printf '%s|%s|%s|%s|%s\n' "$archive" "${program##*/}" \
            "$(sha256sum <"$program" | cut -d' ' -f1)" "$(sha1sum <"$program" | cut -d' ' -f1)" "$rest"
    done <"$1" | jq -R -s --arg version "${release[version]}" --arg namespace "$namespace" --arg created "$created" \
        --arg own "$(licence spdx testfile)" -f "${release[root]}/scripts/release.d/sbom.jq"
}

# licences_of ARCHIVE: the SPDX expression of what the program of ARCHIVE
# holds, as its link map shows: its own code's licence, and each component's.
licences_of() {
    local own
    own=$(licence spdx testfile)
    awk -F'|' -v archive="$1" -v own="$own" '
        $1 == archive { n = split($9, terms, / AND /); for (i = 1; i <= n; i++) if (terms[i] != own) print terms[i] }
    ' "${release[stage]}/components" | sort -u | awk -v own="$own" '{ all = all " AND " $0 } END { print own all }'
}
