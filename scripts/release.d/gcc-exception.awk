# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# GCC's copyright statement and its runtime library exception, as the
# copyright file of a GCC package (the input) carries them.
#
# usage: awk -f gcc-exception.awk COPYRIGHT

/^GCC is Copyright/ || /^GCC is free software/ { part = 1 }
/^GCC RUNTIME LIBRARY EXCEPTION$/ { part = 2 }
part { print }
part == 1 && /^$/ { part = 0 }
part == 2 && /requirements of the license of GCC\.$/ { part = 0 }
