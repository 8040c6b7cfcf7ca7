# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The MinGW-w64 sysroot of a Windows build that Debian has no MinGW-w64
# compiler for, from the runtime that cmake/mingw-w64.lock pins. Included by
# cmake/windows-clang.cmake.
#
# testfile_mingw_sysroot(DIR): makes DIR/sysroot (include, lib) for
# TESTFILE_TRIPLE from the runtime's archive that the lock's "built" line
# names, and keeps that archive in DIR, and the source files it was built
# from in DIR/source, for whoever reads the build. The source files are taken
# by testfile_source_package (cmake/source-package.cmake); the archive from
# the directory TESTFILE_DEB_CACHE names when an earlier build left it there,
# else built by scripts/build-mingw-w64.sh. An archive that is not the lock's
# stops configuring, naming both hashes. When DIR already holds the lock's
# archive and its sysroot, nothing is done.
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/source-package.cmake)

function(testfile_mingw_sysroot dir)
  set(lock ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/mingw-w64.lock)
  file(STRINGS ${lock} locked REGEX "^built ${TESTFILE_TRIPLE} ")
  if(NOT locked MATCHES "^built [^ ]+ ([^ ]+) ([0-9a-f]+)$")
    message(FATAL_ERROR "${lock} names no MinGW-w64 runtime for ${TESTFILE_TRIPLE}: "
      "run scripts/update-lock, and commit the lock")
  endif()
  set(version ${CMAKE_MATCH_1})
  set(sha256 ${CMAKE_MATCH_2})
  string(REGEX REPLACE "^[0-9]+:" "" plain_version ${version})
  set(archive ${dir}/mingw-w64_${plain_version}_${TESTFILE_TRIPLE}.tar.gz)
  if(EXISTS ${archive} AND EXISTS ${dir}/sysroot/lib/crt2.o)
    testfile_sha256(${archive} sum)
    if(sum STREQUAL sha256)
      return()
    endif()
  endif()

  foreach(tool dpkg-source clang-16 llvm-ar-16 llvm-ranlib-16 llvm-dlltool-16 make)
    string(MAKE_C_IDENTIFIER "TESTFILE_${tool}" variable)
    string(TOUPPER ${variable} variable)
    testfile_program(${variable} ${tool} "building the MinGW-w64 runtime from Debian's source")
  endforeach()
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  testfile_take_turn(mingw-w64_${plain_version}_${TESTFILE_TRIPLE}.tar.gz)
  testfile_source_package(${lock} mingw-w64 ${version} ${dir}/source)
  testfile_built(${archive} "the MinGW-w64 runtime ${version} for ${TESTFILE_TRIPLE}"
    sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/build-mingw-w64.sh
      ${TESTFILE_TRIPLE} ${TESTFILE_MINGW_CRT} ${dir}/source ${dir})
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "${from} left no ${archive}")
  endif()
  testfile_check_built(${archive} ${sha256} ${lock} "${from}" "clang-16, LLVM's archiver and dlltool, dpkg-dev")
  file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${dir}/sysroot)
endfunction()
