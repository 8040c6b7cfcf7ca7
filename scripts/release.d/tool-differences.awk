# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# How the lines of HERE differ from those of RECORDED: a package ("name
# architecture version") at another version, one installed only on either
# side, any other line changed. The caller sorts the output. With -v machine=1
# the same differences are lines for programs, as verify.bash's header says.
#
# usage: awk [-v machine=1] -f tool-differences.awk RECORDED HERE

NR == FNR { old[NR] = $0; n = NR; next }
{ new[FNR] = $0; m = FNR }
END {
    for (i = 1; i <= n; i++) if (split(old[i], f, " ") == 3) { was[f[1] " " f[2]] = f[3] } else other_old[old[i]] = 1
    for (i = 1; i <= m; i++) if (split(new[i], f, " ") == 3) { now[f[1] " " f[2]] = f[3] } else other_new[new[i]] = 1
    if (machine) { for_machines(); exit }
    for (p in was) if (p in now && was[p] != now[p]) { k = p; sub(/:$/, "", k); print "  " k ": " was[p] " in the release, " now[p] " here" }
    for (p in was) if (!(p in now)) gone = gone " " p
    for (p in now) if (!(p in was)) extra = extra " " p
    for (l in other_old) if (!(l in other_new)) print "  the release: " l
    for (l in other_new) if (!(l in other_old)) print "  here: " l
    if (gone != "") print "  installed for the release, not here:" gone
    if (extra != "") print "  installed here, not for the release:" extra
}

# A line for each difference: a package's, and any other line's, such as
# "source commit: ..." (three words, but no package).
function for_machines(  p, l) {
    for (p in was) if (!(p in now) || was[p] != now[p]) {
        if (p ~ /:$/) { print "verify: record-difference release " p " " was[p]; if (p in now) print "verify: record-difference here " p " " now[p] }
        else print "verify: tool-difference " p " " was[p] " " (p in now ? now[p] : "-")
    }
    for (p in now) if (!(p in was)) {
        if (p ~ /:$/) print "verify: record-difference here " p " " now[p]
        else print "verify: tool-difference " p " - " now[p]
    }
    for (l in other_old) if (!(l in other_new)) print "verify: record-difference release " l
    for (l in other_new) if (!(l in other_old)) print "verify: record-difference here " l
}
