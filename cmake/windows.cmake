# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Cross build for Windows against the MinGW-w64 runtime. The preset names the
# rest, so that a Windows target is a preset:
#   TESTFILE_TRIPLE         the toolchain's triple, whose runtime is in /usr/TRIPLE
#   CMAKE_CXX_COMPILER      its C++ compiler; Debian's MinGW-w64 GCC is named
#                           with its thread model, win32, so that the system's
#                           choice of default cannot change the exe
#   CMAKE_RC_COMPILER       its resource compiler, for the version resource
#   CMAKE_SYSTEM_PROCESSOR  the name the release files carry
set(CMAKE_SYSTEM_NAME Windows)
if(NOT TESTFILE_TRIPLE)
  message(FATAL_ERROR "cmake/windows.cmake: the preset names no TESTFILE_TRIPLE, the toolchain's triple")
endif()
# try_compile's projects read this file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTFILE_TRIPLE)

set(CMAKE_FIND_ROOT_PATH /usr/${TESTFILE_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
