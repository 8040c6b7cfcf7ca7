# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# CHANGELOG.md as an rpm %changelog: an entry for each "## VERSION - DATE"
# heading, its items as they are. Set packager with -v.
/^## / {
    if (open) print ""
    ("date -u -d " $4 " \"+%a %b %d %Y\"") | getline stamp
    printf "* %s %s - %s-1\n", stamp, packager, $2
    open = 1
    next
}
open && /^- / { print; next }
open && /^  / { print }
