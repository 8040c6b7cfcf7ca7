# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The rows of README's download table: after its header and its rule, up to
# the first line that is not a row.
/^\| `uname -m` says \|/ { table = 1; next }
table == 1 && /^\|[-|]+\|$/ { table = 2; next }
table == 2 && /^\|/ { print; next }
table == 2 { exit }
