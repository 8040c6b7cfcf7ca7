# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The musl sysroot of a Linux build, from the musl-dev that
# cmake/musl-dev.lock pins. Included by cmake/linux.cmake.
#
# testfile_musl_sysroot(DIR): makes DIR/sysroot (usr/include, usr/lib) from
# the musl-dev .deb of TESTFILE_DEBIAN_ARCH that the lock names, and keeps
# that .deb in DIR for whoever reads the build. Only the version and the
# SHA-256 of the lock are taken: from the directory TESTFILE_DEB_CACHE names when
# it holds that .deb (no network needed), else downloaded with
# scripts/download-deb.sh, which checks no hash: the check is here, for every
# .deb however it came. A .deb that is not the lock's stops configuring,
# naming both hashes. When DIR already holds the lock's .deb and its sysroot,
# nothing is done.
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

# testfile_cache_store(FILE CACHE): FILE copied into the directory CACHE, under
# a hidden name of this build tree's first and then renamed, so that builds
# sharing the directory side by side never see half a file.
function(testfile_cache_store file cache)
  get_filename_component(name ${file} NAME)
  string(MD5 tag "${CMAKE_BINARY_DIR}")
  file(MAKE_DIRECTORY ${cache})
  file(COPY_FILE ${file} ${cache}/.${name}.${tag})
  file(RENAME ${cache}/.${name}.${tag} ${cache}/${name})
endfunction()

function(testfile_musl_sysroot dir)
  testfile_program(TESTFILE_DPKG_DEB dpkg-deb "unpacking musl-dev")
  set(lock ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/musl-dev.lock)
  file(STRINGS ${lock} locked REGEX "^deb ${TESTFILE_DEBIAN_ARCH} ")
  if(NOT locked MATCHES "^deb [^ ]+ ([^ ]+) ([0-9a-f]+)$")
    message(FATAL_ERROR "${lock} names no musl-dev for ${TESTFILE_DEBIAN_ARCH}: "
      "run scripts/update-lock, and commit the lock")
  endif()
  set(version ${CMAKE_MATCH_1})
  set(sha256 ${CMAKE_MATCH_2})
  string(REPLACE ":" "%3a" deb_version ${version})
  set(deb_name musl-dev_${deb_version}_${TESTFILE_DEBIAN_ARCH}.deb)

  set(deb ${dir}/${deb_name})
  if(EXISTS ${deb} AND EXISTS ${dir}/sysroot/usr/lib/libc.a)
    file(SHA256 ${deb} sum)
    if(sum STREQUAL sha256)
      return()
    endif()
  endif()
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(cache "$ENV{TESTFILE_DEB_CACHE}")
  if(cache AND EXISTS ${cache}/${deb_name})
    set(from "${cache}/${deb_name}")
    file(COPY ${from} DESTINATION ${dir})
  else()
    # The presets' architectures that dpkg does not know, from the one check of them.
    execute_process(COMMAND sh -c "ROOT=\"$1\" && . \"$1/scripts/packages.sh\" && unknown_architectures"
      sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. OUTPUT_VARIABLE unknown)
    string(REPLACE "\n" ";" unknown "${unknown}")
    if(TESTFILE_DEBIAN_ARCH IN_LIST unknown)
      message(FATAL_ERROR "dpkg does not know the architecture ${TESTFILE_DEBIAN_ARCH}, so apt cannot "
        "download its musl-dev. As root: dpkg --add-architecture ${TESTFILE_DEBIAN_ARCH} && apt-get update. "
        "Or name in TESTFILE_DEB_CACHE a directory that holds ${deb_name}.")
    endif()
    execute_process(COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/download-deb.sh
      musl-dev:${TESTFILE_DEBIAN_ARCH}=${version} ${dir}
      RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "cannot download ${deb_name}, which cmake/musl-dev.lock names: ${error}"
        "Offline, name in TESTFILE_DEB_CACHE a directory that holds it.")
    endif()
    set(from "the package archive (apt-get download)")
  endif()
  if(NOT EXISTS ${deb})
    message(FATAL_ERROR "${from} left no ${deb_name}")
  endif()
  file(SHA256 ${deb} sum)
  if(NOT sum STREQUAL sha256)
    file(REMOVE ${deb})
    message(FATAL_ERROR "${deb_name} from ${from} has SHA-256 ${sum}, but ${lock} says ${sha256}: "
      "refusing it. If that file is damaged or not Debian's, remove it. If Debian now "
      "serves a musl-dev you mean to build with, run scripts/update-lock and commit the lock.")
  elseif(cache AND NOT EXISTS ${cache}/${deb_name})
    # Kept for the next build, which checks it against the lock again.
    testfile_cache_store(${deb} ${cache})
  endif()

  execute_process(COMMAND ${TESTFILE_DPKG_DEB} -x ${deb} ${dir}/unpacked COMMAND_ERROR_IS_FATAL ANY)
  # Debian keeps musl under a directory of its triple; the sysroot has it at /usr.
  file(GLOB specs ${dir}/unpacked/usr/lib/*/musl-gcc.specs)
  get_filename_component(lib ${specs} DIRECTORY)
  get_filename_component(musl_triple ${lib} NAME)
  file(MAKE_DIRECTORY ${dir}/sysroot/usr)
  file(RENAME ${dir}/unpacked/usr/include/${musl_triple} ${dir}/sysroot/usr/include)
  file(RENAME ${lib} ${dir}/sysroot/usr/lib)
endfunction()
