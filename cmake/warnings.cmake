# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The compiler warnings of the project's own code, said once. The program is
# built with them when TESTFILE_WARNINGS is ON, as the default preset sets it,
# and faultfs always (see tests/CMakeLists.txt). Most apply to both C and C++;
# the rest only to one of them, and GCC warns about a flag that does not apply
# to the language it compiles.
set(TESTFILE_WARNINGS_BOTH -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wcast-qual -Wformat=2 -Wundef)
set(TESTFILE_WARNINGS_CXX ${TESTFILE_WARNINGS_BOTH} -Wold-style-cast -Wmissing-declarations)
set(TESTFILE_WARNINGS_C ${TESTFILE_WARNINGS_BOTH} -Wmissing-prototypes)
