# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Each file from outside the build that a link took, as its link map (the
# input) shows it: every object it loaded, and each archive that gave it a
# member. The caller sorts the output.
#
# usage: awk -f linked.awk MAP

/^Archive member included/ { members = 1; next }
/^(Merging program properties|Discarded input sections|Allocating common symbols|Memory Configuration|Linker script)/ { members = 0 }
members && /^\// && match($0, /\.a\(/) { used[substr($0, 1, RSTART + 1)] = 1 }
/^LOAD \// { file = substr($0, 6); if (file ~ /\.(o|obj)$/) used[file] = 1 }
END { for (file in used) print file }
