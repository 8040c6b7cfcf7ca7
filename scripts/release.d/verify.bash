# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The --verify mode of scripts/release, which sources this file: a stranger's
# check of a release downloaded into a directory, before the rebuild (how this
# machine's packages differ from its BUILDINFO) and after it (every file the
# same, bit for bit). scripts/release has checked the download's signature
# with --key's key and its checksums before it sourced this file.
#
# Its messages, on standard error, are for people. Its verdict is the exit
# status (0 when every file is the same, 1 when one differs or a check
# failed), and for programs --verify prints on standard output lines that
# begin "verify: ", one fact each:
#   verify: signed KEYID | verify: unchecked
#       the first line, scripts/release's own: SHA256SUMS.minisig verifies
#       with --key's key, whose ID is KEYID; or there was no --key, so nothing
#       says who made the files (a signature that fails --key's key stops
#       verify before this line, with no "verify: " line at all)
#   verify: tool-difference NAME RELEASE HERE
#       a package of Installed-Build-Depends (NAME as Debian gives it, with
#       ":ARCHITECTURE" for a foreign one) at another version, "-" on the
#       side where it is missing
#   verify: record-difference release|here FIELD: LINE
#       any other line of a compared field, on one side only
#   verify: same FILE | verify: differs FILE
#       each file that SHA256SUMS lists but BUILDINFO, rebuilt
# The differences are given twice: before the rebuild, this machine's
# packages against the downloaded BUILDINFO; after it, the rebuilt BUILDINFO
# against the downloaded one.

# It reads the release's facts (root, stage, out) from the array release,
# which scripts/release sets before it sources this file.
# shellcheck disable=SC2154 # release

# verify_downloaded DIR: how this machine's packages differ from those of
# DIR/BUILDINFO, the release in DIR as downloaded.
verify_downloaded() {
    echo "--- this machine's packages against $1/BUILDINFO" >&2
    # This machine's, resolved by dpkg from the tools that the release names,
    # as the release's were.
    field X-Build-Tools "$1/BUILDINFO" | sed 's/,$//' >"${release[stage]}/recorded-tools"
    {
        genbuildinfo "${release[stage]}/recorded-tools" "$1" SHA256SUMS
        echo "X-Debian-Archives:"
        archives | as_lines
    } >"${release[stage]}/here"
    # Of the record, the fields that say what the machine is and has installed.
    tool_differences "$1/BUILDINFO" "${release[stage]}/here" Build-Origin Build-Architecture Build-Tainted-By \
        Installed-Build-Depends X-Debian-Archives >"${release[stage]}/tool-differences"
    if [ -s "${release[stage]}/tool-differences" ]; then
        cat "${release[stage]}/tool-differences" >&2
    else
        echo "no difference" >&2
    fi
    tool_differences --machine "$1/BUILDINFO" "${release[stage]}/here" Build-Origin Build-Architecture Build-Tainted-By \
        Installed-Build-Depends X-Debian-Archives
}

# verify_rebuilt DIR: the files rebuilt in OUTDIR against the release in DIR:
# BUILDINFO's differences are reported, and every other file that SHA256SUMS
# lists must be the same, bit for bit; diffoscope shows how the first few
# that differ do.
verify_rebuilt() {
    local status
    echo "--- the rebuilt files against $1/SHA256SUMS" >&2
    if cmp -s "${release[out]}/BUILDINFO" "$1/BUILDINFO"; then
        echo "BUILDINFO: the same" >&2
    else
        echo "BUILDINFO: differs (tools, not files; the rebuilt files are judged below):" >&2
        tool_differences "$1/BUILDINFO" "${release[out]}/BUILDINFO" >&2
        tool_differences --machine "$1/BUILDINFO" "${release[out]}/BUILDINFO"
    fi
    # Every other file must be the release's, bit for bit.
    grep -v '[ *]BUILDINFO$' "$1/SHA256SUMS" >"${release[stage]}/release-sums"
    status=0
    (cd "${release[out]}" && sha256sum -c "${release[stage]}/release-sums") >"${release[stage]}/verdicts" 2>&1 || status=$?
    cat "${release[stage]}/verdicts" >&2
    # sha256sum -c says "FILE: OK", or "FILE: FAILED" with the reason after it.
    sed -n 's/^\(.*\): OK$/verify: same \1/p; s/^\(.*\): FAILED.*$/verify: differs \1/p' "${release[stage]}/verdicts"
    if [ "$status" -ne 0 ]; then
        # How the first few files that differ do, where the release's copy is
        # here: one cause usually changes many files the same way.
        sed -n 's/: FAILED$//p' "${release[stage]}/verdicts" | while read -r file; do
            [ -f "$1/$file" ] || continue
            echo "$file"
        done >"${release[stage]}/differing"
        head -n 3 "${release[stage]}/differing" | while read -r file; do
            echo "--- how $file differs (diffoscope, the release's against the rebuilt)" >&2
            diffoscope --no-progress --text - "$1/$file" "${release[out]}/$file" 2>&1 | head -c 32768 >&2 || true
        done
        [ "$(wc -l <"${release[stage]}/differing")" -le 3 ] ||
            echo "--- diffoscope shown for the first 3 of $(wc -l <"${release[stage]}/differing") files that differ" >&2
        fail "the rebuild differs from the release in the files above"
    fi
    echo "--- verified: every file SHA256SUMS lists is the same, rebuilt here" >&2
}
