# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Static Linux builds against musl, for the architecture the preset names:
#   TESTFILE_TRIPLE         the GNU triple of its GCC (Debian's g++-TRIPLE, or
#                           g++ itself for x86_64-linux-gnu)
#   TESTFILE_DEBIAN_ARCH    its Debian architecture, whose musl-dev is used
#   CMAKE_SYSTEM_PROCESSOR  the name the release files carry; what uname -m
#                           prints on such a machine is the preset's "uname" field
# The sysroot is the locked musl-dev, unpacked into the build tree by
# cmake/musl-sysroot.cmake, so the builder needs no foreign package. The
# compiler is a wrapper beside it, as musl's own musl-gcc is (from
# cmake/musl-gcc.in): GCC with musl.specs (from beside this file) and the
# sysroot, each passed as one argument, so that a build tree whose path holds
# a space works.
set(CMAKE_SYSTEM_NAME Linux)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

# The sysroot is prepared once per build tree, by the project's own configure:
# when CMake reads this file again, or configures again, the preparation finds
# the lock's .deb and sysroot there and does nothing. try_compile's runs are
# handed TESTFILE_MUSL and only read what it left.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTFILE_MUSL)
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT in_try_compile)
  testfile_quiet_follow_on()
  # The wrapper runs gcc, not g++: the program uses nothing of the C++
  # runtime, so none is linked. musl here is only a static library, so the
  # link is always static. gcc compiles C++ with cc1plus, which comes in the
  # package of g++: looking g++ up names that package when it is missing.
  testfile_program(TESTFILE_GXX ${TESTFILE_TRIPLE}-g++ "the ${TESTFILE_DEBIAN_ARCH} build")
  testfile_program(TESTFILE_GCC ${TESTFILE_TRIPLE}-gcc "the ${TESTFILE_DEBIAN_ARCH} build")
  set(TESTFILE_MUSL ${CMAKE_BINARY_DIR}/musl-dev)
  include(${CMAKE_CURRENT_LIST_DIR}/musl-sysroot.cmake)
  testfile_musl_sysroot(${TESTFILE_MUSL})
  unset(CMAKE_CXX_COMPILER)
  unset(CMAKE_MAKE_PROGRAM)

  configure_file(${CMAKE_CURRENT_LIST_DIR}/musl.specs ${TESTFILE_MUSL}/musl.specs COPYONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/musl-gcc.in ${TESTFILE_MUSL}/gcc @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # For whoever reads the build, as the release does: which musl-dev made it.
  set(TESTFILE_MUSL_DEV ${TESTFILE_MUSL} CACHE PATH "The musl-dev this build unpacked: its .deb, its sysroot" FORCE)
endif()
set(CMAKE_CXX_COMPILER ${TESTFILE_MUSL}/gcc)

set(CMAKE_FIND_ROOT_PATH ${TESTFILE_MUSL}/sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
