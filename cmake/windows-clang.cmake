# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Cross build for a Windows target that Debian has no MinGW-w64 compiler
# for: clang-16 and lld-16 against the MinGW-w64 runtime and headers built
# here from Debian's source (cmake/mingw-sysroot.cmake, which the lock
# cmake/mingw-w64.lock pins). The preset names:
#   TESTFILE_TRIPLE         the target, as clang names it
#   TESTFILE_MINGW_CRT      the runtime's name for its libraries of that processor
#   CMAKE_SYSTEM_PROCESSOR  the name the release files carry
set(CMAKE_SYSTEM_NAME Windows)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

# The sysroot is prepared once per build tree, by the project's own
# configure; try_compile's runs are handed TESTFILE_MINGW and only read it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTFILE_MINGW TESTFILE_TRIPLE)
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT in_try_compile)
  testfile_quiet_follow_on()
  if(NOT TESTFILE_TRIPLE OR NOT TESTFILE_MINGW_CRT)
    message(FATAL_ERROR "cmake/windows-clang.cmake needs TESTFILE_TRIPLE and TESTFILE_MINGW_CRT: configure with a preset")
  endif()
  foreach(tool clang++-16 ld.lld-16 llvm-objdump-16)
    string(MAKE_C_IDENTIFIER "TESTFILE_${tool}" variable)
    string(TOUPPER ${variable} variable)
    testfile_program(${variable} ${tool} "the ${TESTFILE_TRIPLE} build")
  endforeach()
  set(TESTFILE_MINGW ${CMAKE_BINARY_DIR}/mingw-w64)
  include(${CMAKE_CURRENT_LIST_DIR}/mingw-sysroot.cmake)
  testfile_mingw_sysroot(${TESTFILE_MINGW})
  # For whoever reads the build, as the release does: which runtime made it.
  set(TESTFILE_MINGW_RUNTIME ${TESTFILE_MINGW} CACHE PATH "The MinGW-w64 runtime this build built: its archive, its source, its sysroot" FORCE)
  unset(CMAKE_CXX_COMPILER)
  unset(CMAKE_MAKE_PROGRAM)
endif()

set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_COMPILER_TARGET ${TESTFILE_TRIPLE})
set(CMAKE_SYSROOT ${TESTFILE_MINGW}/sysroot)
# lld-16 by its own name: clang would take any ld.lld on PATH. Nothing of the
# C++ runtime is linked, as the program uses none, and the runtime's libgcc
# is a static library only. lld writes the header's checksum only when asked
# (-release), which binutils' ld always does.
set(CMAKE_CXX_LINK_FLAGS "-fuse-ld=lld-16 -nostdlib++ -static-libgcc -Wl,--Xlink=-release")
# The C compiler of the Windows cases' helper, hold-open.exe.
set(TESTFILE_MINGW_CC_COMMAND clang-16 --target=${TESTFILE_TRIPLE} --sysroot=${CMAKE_SYSROOT} -fuse-ld=lld-16 -static-libgcc)

# The preset names the resource compiler. llvm-windres preprocesses with the
# clang of the directory it is run from: run by its name in /usr/bin, it takes
# whatever clang is there, so the preset names the one in LLVM 16's own
# directory.
# The sysroot's headers, quoted for a build tree whose path holds a space.
set(CMAKE_RC_FLAGS_INIT "--target=${TESTFILE_TRIPLE} \"--include-dir=${CMAKE_SYSROOT}/include\"")
set(CMAKE_OBJDUMP llvm-objdump-16 CACHE FILEPATH "The objdump of the exe's checks")

set(CMAKE_FIND_ROOT_PATH ${CMAKE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
