# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Each place where a document names a release's version: a file name or an
# image tag (testfile-V, testfile_V, testfile:V) or a version in backquotes.
# Prints "FILE:LINE: names OTHER, not VERSION" for each line that names
# another, and "FILE: names no version" when it names none at all.
#
# usage: awk -v version=VERSION -f versions.awk FILE...

FNR == 1 { if (NR > 1) none(); file = FILENAME; found = 0 }
{
    rest = $0
    other = ""
    while (match(rest, /(testfile[-_:]|`)[0-9]+(\.[0-9]+)+/)) {
        said = substr(rest, RSTART, RLENGTH)
        sub(/^[^0-9]*/, "", said)
        found++
        if (said != version && other == "") other = said
        rest = substr(rest, RSTART + RLENGTH)
    }
    if (other != "") print FILENAME ":" FNR ": names " other ", not " version
}
END { none() }
function none() { if (!found) print file ": names no version" }
