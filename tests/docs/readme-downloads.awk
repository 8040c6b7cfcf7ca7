# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The rows of one of README's download tables, the one whose header starts
# with `header` (awk -v header=...): after its header and its rule, up to the
# first line that is not a row.
index($0, header) == 1 { table = 1; next }
table == 1 && /^\|[-|]+\|$/ { table = 2; next }
table == 2 && /^\|/ { print; next }
table == 2 { exit }
