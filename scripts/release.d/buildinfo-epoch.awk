# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Prints the SOURCE_DATE_EPOCH that a BUILDINFO records in its Environment
# field (a continuation line ` SOURCE_DATE_EPOCH="SECONDS"`), the time every
# file of the release is stamped with; nothing when it records none.
#
# usage: awk -f buildinfo-epoch.awk BUILDINFO

/^[^ ]/ { field = substr($0, 1, index($0, ":") - 1) }
field == "Environment" && /^ SOURCE_DATE_EPOCH="[0-9]+"$/ {
    gsub(/[^0-9]/, "")
    print
    exit
}
