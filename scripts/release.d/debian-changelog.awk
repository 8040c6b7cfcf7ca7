# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The package's changelog, in Debian's form, from CHANGELOG.md (the input):
# an entry for each "## VERSION - YYYY-MM-DD", its "- " items as "  * ".
#
# usage: awk -v maintainer="NAME <ADDRESS>" -f debian-changelog.awk CHANGELOG.md

function close_entry() { if (open) printf "\n -- %s  %s\n", maintainer, stamp }
/^## / {
    close_entry()
    if (open) print ""
    ("date -u -R -d " $4) | getline stamp
    printf "testfile (%s) unstable; urgency=medium\n\n", $2
    open = 1
    next
}
open && /^- / { print "  * " substr($0, 3); next }
open && /^  / { print "  " $0 }
END { close_entry() }
