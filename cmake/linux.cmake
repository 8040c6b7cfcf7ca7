# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Static Linux builds against musl, for the architecture the preset names:
#   TESTFILE_TRIPLE         the GNU triple of its GCC (Debian's g++-TRIPLE, or
#                           g++ itself for x86_64-linux-gnu)
#   TESTFILE_DEBIAN_ARCH    its Debian architecture, whose musl-dev is used
#   CMAKE_SYSTEM_PROCESSOR  the name the release files carry, as uname -m says it
# musl-dev is unpacked into the build tree and used as the sysroot, so the
# builder needs no foreign package. Only the version and the SHA-256 that
# cmake/musl-dev.lock names are taken: from the folder TESTFILE_DEB_CACHE
# names when it holds that .deb (no network needed), else downloaded with
# apt, which then fills the folder. For an architecture whose lock line says
# "built", Debian has no musl-dev: cmake/musl-source.cmake builds it here from
# Debian's musl source package, and the .deb it makes must be the lock's too.
# The compiler is a wrapper beside it, as musl's own musl-gcc is: GCC with musl.specs (from beside this file) and the
# sysroot, each passed as one argument, so that a build tree whose path holds
# a space works.
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTFILE_MUSL)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

# A failed toolchain file leaves project() without a build program or a
# compiler, and CMake reports both after the real error: these quiet that.
macro(testfile_quiet_follow_on)
  if(NOT CMAKE_MAKE_PROGRAM)
    set(CMAKE_MAKE_PROGRAM make)
  endif()
  set(CMAKE_CXX_COMPILER testfile-no-compiler)
endmacro()

# testfile_stop(TEXT...): stop configuring with TEXT, and nothing after it.
macro(testfile_stop)
  testfile_quiet_follow_on()
  message(FATAL_ERROR ${ARGN})
endmacro()

# testfile_sha256(FILE OUT): the SHA-256 of FILE.
function(testfile_sha256 file out)
  file(SHA256 ${file} sum)
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

# testfile_cache_store(FILE CACHE): FILE copied into the folder CACHE, under a
# hidden name of this build tree's first and then renamed, so that builds
# sharing the folder side by side never see half a file.
function(testfile_cache_store file cache)
  get_filename_component(name ${file} NAME)
  string(MD5 tag "${CMAKE_BINARY_DIR}")
  file(MAKE_DIRECTORY ${cache})
  file(COPY_FILE ${file} ${cache}/.${name}.${tag})
  file(RENAME ${cache}/.${name}.${tag} ${cache}/${name})
endfunction()

if(NOT TESTFILE_MUSL) # the project's own run; try_compile's runs are handed it
  testfile_quiet_follow_on()
  testfile_program(TESTFILE_DPKG_DEB dpkg-deb "unpacking musl-dev")
  # gcc, not g++: the program uses nothing of the C++ runtime, so none is
  # linked. musl here is only a static library: the link is always static.
  testfile_program(TESTFILE_GXX ${TESTFILE_TRIPLE}-g++ "the ${TESTFILE_DEBIAN_ARCH} build")
  testfile_program(TESTFILE_GCC ${TESTFILE_TRIPLE}-gcc "the ${TESTFILE_DEBIAN_ARCH} build")
  unset(CMAKE_CXX_COMPILER)
  unset(CMAKE_MAKE_PROGRAM)

  set(lock ${CMAKE_CURRENT_LIST_DIR}/musl-dev.lock)
  file(STRINGS ${lock} locked REGEX "^(deb|built) ${TESTFILE_DEBIAN_ARCH} ")
  if(NOT locked MATCHES "^(deb|built) [^ ]+ ([^ ]+) ([0-9a-f]+)$")
    testfile_stop("${lock} names no musl-dev for ${TESTFILE_DEBIAN_ARCH}: "
      "run scripts/update-lock, and commit the lock")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(version ${CMAKE_MATCH_2})
  set(sha256 ${CMAKE_MATCH_3})
  string(REPLACE ":" "%3a" deb_version ${version})
  set(deb_name musl-dev_${deb_version}_${TESTFILE_DEBIAN_ARCH}.deb)

  set(TESTFILE_MUSL ${CMAKE_BINARY_DIR}/musl-dev)
  set(deb ${TESTFILE_MUSL}/${deb_name})
  set(have_musl FALSE)
  if(EXISTS ${deb} AND EXISTS ${TESTFILE_MUSL}/sysroot/usr/lib/libc.a)
    testfile_sha256(${deb} sum)
    if(sum STREQUAL sha256)
      set(have_musl TRUE)
    endif()
  endif()
  if(NOT have_musl)
    file(REMOVE_RECURSE ${TESTFILE_MUSL})
    file(MAKE_DIRECTORY ${TESTFILE_MUSL})
    set(cache "$ENV{TESTFILE_DEB_CACHE}")
    if(kind STREQUAL "built")
      include(${CMAKE_CURRENT_LIST_DIR}/musl-source.cmake)
      testfile_musl_dev_from_source(${lock} ${version})
    elseif(cache AND EXISTS ${cache}/${deb_name})
      set(from "${cache}/${deb_name}")
      file(COPY ${from} DESTINATION ${TESTFILE_MUSL})
    else()
      # The presets' architectures that dpkg does not know, from the one check of them.
      execute_process(COMMAND sh -c "ROOT=\"$1\" && . \"$1/scripts/packages.sh\" && unknown_architectures"
        sh ${CMAKE_CURRENT_LIST_DIR}/.. OUTPUT_VARIABLE unknown)
      string(REPLACE "\n" ";" unknown "${unknown}")
      if(TESTFILE_DEBIAN_ARCH IN_LIST unknown)
        testfile_stop("dpkg does not know the architecture ${TESTFILE_DEBIAN_ARCH}, so apt cannot "
          "download its musl-dev. As root: dpkg --add-architecture ${TESTFILE_DEBIAN_ARCH} && apt-get update. "
          "Or name in TESTFILE_DEB_CACHE a folder that holds ${deb_name}.")
      endif()
      execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../scripts/download-deb.sh
        musl-dev:${TESTFILE_DEBIAN_ARCH}=${version} ${TESTFILE_MUSL}
        RESULT_VARIABLE failed ERROR_VARIABLE error)
      if(failed)
        testfile_stop("cannot download ${deb_name}, which cmake/musl-dev.lock names: ${error}"
          "Offline, name in TESTFILE_DEB_CACHE a folder that holds it.")
      endif()
      set(from "the package archive (apt-get download)")
    endif()
    if(NOT EXISTS ${deb})
      testfile_stop("${from} left no ${deb_name}")
    endif()
    testfile_sha256(${deb} sum)
    if(NOT sum STREQUAL sha256 AND kind STREQUAL "built")
      file(REMOVE ${deb})
      testfile_stop("${deb_name} from ${from} has SHA-256 ${sum}, but ${lock} says ${sha256}: "
        "refusing it. The source was the lock's: if that file was built with other tools (the "
        "cross compiler, debhelper, dpkg-dev) than the lock was made with, which a release's "
        "BUILDINFO names, and you mean to build with these, run scripts/update-lock and commit "
        "the lock; if it is damaged, remove it.")
    elseif(NOT sum STREQUAL sha256)
      file(REMOVE ${deb})
      testfile_stop("${deb_name} from ${from} has SHA-256 ${sum}, but ${lock} says ${sha256}: "
        "refusing it. If that file is damaged or not Debian's, remove it. If Debian now "
        "serves a musl-dev you mean to build with, run scripts/update-lock and commit the lock.")
    endif()
    # Kept for the next build, one built here too: each is checked against the lock.
    if(cache AND NOT EXISTS ${cache}/${deb_name})
      testfile_cache_store(${deb} ${cache})
    endif()

    execute_process(COMMAND ${TESTFILE_DPKG_DEB} -x ${deb} ${TESTFILE_MUSL}/unpacked COMMAND_ERROR_IS_FATAL ANY)
    # Debian keeps musl under a directory of its triple; the sysroot has it at /usr.
    file(GLOB specs ${TESTFILE_MUSL}/unpacked/usr/lib/*/musl-gcc.specs)
    get_filename_component(lib ${specs} DIRECTORY)
    get_filename_component(musl_triple ${lib} NAME)
    file(MAKE_DIRECTORY ${TESTFILE_MUSL}/sysroot/usr)
    file(RENAME ${TESTFILE_MUSL}/unpacked/usr/include/${musl_triple} ${TESTFILE_MUSL}/sysroot/usr/include)
    file(RENAME ${lib} ${TESTFILE_MUSL}/sysroot/usr/lib)
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/musl.specs ${TESTFILE_MUSL}/musl.specs COPYONLY)

  file(WRITE ${TESTFILE_MUSL}/gcc "#!/bin/sh
# ${TESTFILE_GCC} against the musl beside this file; made by cmake/linux.cmake.
here=\$(dirname \"\$0\")
exec ${TESTFILE_GCC} -specs=\"\$here/musl.specs\" --sysroot=\"\$here/sysroot\" \\
    -static -no-pie -fno-exceptions -fno-rtti \"\$@\"
")
  file(CHMOD ${TESTFILE_MUSL}/gcc PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # For whoever reads the build: which musl-dev made it. Not TESTFILE_MUSL, which
  # would tell the next configure that the download was done.
  set(TESTFILE_MUSL_DEV ${TESTFILE_MUSL} CACHE PATH "The musl-dev this build unpacked: its .deb, its sysroot" FORCE)
endif()
set(CMAKE_CXX_COMPILER ${TESTFILE_MUSL}/gcc)

set(CMAKE_FIND_ROOT_PATH ${TESTFILE_MUSL}/sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
