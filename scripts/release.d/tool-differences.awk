# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# How HERE differs from RECORDED, two records in Debian's .buildinfo form: a
# package of Installed-Build-Depends ("name[:architecture] (= version)") at
# another version, one installed only on either side, and any other line of
# a field that changed, as "Field: line". The checksums are left out: the
# files are judged by SHA256SUMS. With only set, only the fields it names
# (separated by spaces) are compared. The caller sorts the output.
#
# With -v machine=1 the same differences are lines for programs, as
# verify.bash's header says.
#
# usage: awk [-v only="FIELD..."] [-v machine=1] -f tool-differences.awk RECORDED HERE

function take(value) {
    if (field ~ /^Checksums-/ || value == "") return
    if (only != "" && index(" " only " ", " " field " ") == 0) return
    if (field == "Installed-Build-Depends") {
        sub(/,$/, "", value)
        name = value
        sub(/ .*/, "", name)
        if (match(value, /\(= [^)]*\)/)) value = substr(value, RSTART + 3, RLENGTH - 4)
        version[side, name] = value
        names[name] = 1
    } else {
        line[side, field ": " value] = 1
        lines[field ": " value] = 1
    }
}
FNR == 1 { side = FILENAME == ARGV[1] ? "recorded" : "here"; field = "" }
/^[A-Za-z0-9][^ :]*:/ {
    field = substr($0, 1, index($0, ":") - 1)
    rest = substr($0, index($0, ":") + 1)
    sub(/^ +/, "", rest)
    take(rest)
    next
}
/^ / && field != "" { take(substr($0, 2)) }
END {
    for (p in names) {
        r = (("recorded", p) in version) ? version["recorded", p] : "-"
        h = (("here", p) in version) ? version["here", p] : "-"
        if (r == h) continue
        if (machine) print "verify: tool-difference " p " " r " " h
        else if (r != "-" && h != "-") print "  " p ": " r " in the release, " h " here"
        else if (r != "-") gone = gone " " p
        else extra = extra " " p
    }
    for (l in lines) {
        if (!(("here", l) in line)) print (machine ? "verify: record-difference release " : "  the release: ") l
        if (!(("recorded", l) in line)) print (machine ? "verify: record-difference here " : "  here: ") l
    }
    if (gone != "") print "  installed for the release, not here:" gone
    if (extra != "") print "  installed here, not for the release:" extra
}
