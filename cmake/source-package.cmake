# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# What the builds that take a library built here from a Debian source package
# share: the musl-dev of an architecture Debian does not build it for
# (cmake/musl-source.cmake) and the MinGW-w64 runtime of a Windows target
# Debian has no compiler for (cmake/mingw-sysroot.cmake). Each lock names the
# source package's files and the built file by SHA-256; these take only those.

# testfile_sha256(FILE OUT): the SHA-256 of FILE.
function(testfile_sha256 file out)
  file(SHA256 ${file} sum)
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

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

# testfile_source_package(LOCK PACKAGE VERSION DIR): the files of Debian's
# source package PACKAGE at VERSION in DIR, each of them those that LOCK's
# "source FILE SHA256" lines name. They are taken from the directory that
# TESTFILE_DEB_CACHE names when it holds them all (no network needed), else
# fetched with apt-get source (as apt's own user), which then fills that
# directory. A file whose SHA-256 is not the lock's is refused, with both.
function(testfile_source_package lock package version dir)
  get_filename_component(lock_name ${lock} NAME)
  file(STRINGS ${lock} source_lines REGEX "^source ")
  set(source_names "")
  foreach(line IN LISTS source_lines)
    if(NOT line MATCHES "^source ([^ /]+) ([0-9a-f]+)$")
      message(FATAL_ERROR "${lock}: [${line}] is not \"source FILE SHA256\"")
    endif()
    list(APPEND source_names ${CMAKE_MATCH_1})
    set(sha256_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()
  string(REGEX REPLACE "^[0-9]+:" "" plain_version ${version})
  if(NOT "${package}_${plain_version}.dsc" IN_LIST source_names)
    message(FATAL_ERROR "${lock} names no source file ${package}_${plain_version}.dsc, from which to build "
      "${package} ${version}: run scripts/update-lock, and commit the lock")
  endif()

  file(MAKE_DIRECTORY ${dir})
  set(cache "$ENV{TESTFILE_DEB_CACHE}")
  set(source_cached TRUE)
  foreach(name IN LISTS source_names)
    if(NOT cache OR NOT EXISTS ${cache}/${name})
      set(source_cached FALSE)
    endif()
  endforeach()
  if(source_cached)
    foreach(name IN LISTS source_names)
      file(COPY ${cache}/${name} DESTINATION ${dir})
    endforeach()
    set(from "${cache}")
  else()
    set(download ${dir}.download)
    file(REMOVE_RECURSE ${download})
    file(MAKE_DIRECTORY ${download})
    execute_process(COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/download-deb.sh --source
      ${package}=${version} ${download} RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      file(REMOVE_RECURSE ${download})
      message(FATAL_ERROR "cannot fetch Debian's ${package} source package ${version}, which cmake/${lock_name} names: "
        "${error}apt fetches it through a deb-src entry, which scripts/install-packages adds. "
        "Offline, name in TESTFILE_DEB_CACHE a directory that holds its files: ${source_names}.")
    endif()
    file(GLOB fetched RELATIVE ${download} ${download}/*)
    foreach(name IN LISTS fetched)
      if(NOT name IN_LIST source_names)
        file(REMOVE_RECURSE ${download})
        message(FATAL_ERROR "apt-get source ${package}=${version} gave ${name}, which ${lock} does not name: "
          "refusing it. If Debian now serves another ${package} source you mean to build with, run "
          "scripts/update-lock and commit the lock.")
      endif()
      file(RENAME ${download}/${name} ${dir}/${name})
    endforeach()
    file(REMOVE_RECURSE ${download})
    set(from "the package archive (apt-get source)")
  endif()
  foreach(name IN LISTS source_names)
    if(NOT EXISTS ${dir}/${name})
      message(FATAL_ERROR "${from} gave no ${name}, which ${lock} names as a file of ${package}'s source")
    endif()
    testfile_sha256(${dir}/${name} sum)
    if(NOT sum STREQUAL sha256_${name})
      file(REMOVE_RECURSE ${dir})
      message(FATAL_ERROR "${name} from ${from} has SHA-256 ${sum}, but ${lock} says ${sha256_${name}}: "
        "refusing it. If that file is damaged or not Debian's, remove it. If Debian now serves "
        "a ${package} source you mean to build with, run scripts/update-lock and commit the lock.")
    endif()
  endforeach()
  if(cache AND NOT source_cached)
    foreach(name IN LISTS source_names)
      if(NOT EXISTS ${cache}/${name})
        testfile_cache_store(${dir}/${name} ${cache})
      endif()
    endforeach()
  endif()
endfunction()

# testfile_take_turn(NAME), a macro, so that its lock lasts until its
# caller's function returns: builds that share TESTFILE_DEB_CACHE side by
# side make the built file NAME once. The others wait here for their turn,
# then take what the first left in the cache.
macro(testfile_take_turn name)
  if(NOT "$ENV{TESTFILE_DEB_CACHE}" STREQUAL "")
    file(MAKE_DIRECTORY "$ENV{TESTFILE_DEB_CACHE}")
    file(LOCK "$ENV{TESTFILE_DEB_CACHE}/.${name}.turn" GUARD FUNCTION TIMEOUT 900 RESULT_VARIABLE waited)
    if(waited)
      message(FATAL_ERROR "waited in vain for another build to make ${name} in $ENV{TESTFILE_DEB_CACHE}: ${waited}")
    endif()
  endif()
endmacro()

# testfile_built(FILE WHAT COMMAND...), a macro, so that it sets its caller's
# from: FILE, which COMMAND builds from a source package's files, taken from
# the directory TESTFILE_DEB_CACHE names when an earlier build left it there,
# else built by COMMAND (WHAT says what it is, for the messages). Whether it
# is the lock's is testfile_check_built's question, for either.
macro(testfile_built file what)
  get_filename_component(built_name ${file} NAME)
  if(NOT "$ENV{TESTFILE_DEB_CACHE}" STREQUAL "" AND EXISTS "$ENV{TESTFILE_DEB_CACHE}/${built_name}")
    file(COPY_FILE "$ENV{TESTFILE_DEB_CACHE}/${built_name}" ${file})
    set(from "$ENV{TESTFILE_DEB_CACHE}/${built_name}, built from Debian's source before")
  else()
    message(STATUS "Building ${what} from Debian's source package")
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "cannot build ${what} from Debian's source: ${error}")
    endif()
    set(from "the build from Debian's source of ${what}")
  endif()
endmacro()

# testfile_check_built(FILE SHA256 LOCK FROM TOOLS): stops configuring, with
# FILE removed, when FILE (from FROM) is not the lock's: its SHA-256 is not
# SHA256. Built from the lock's source, it differs only when the tools
# (TOOLS) differ from those the lock was made with, or when it is damaged.
# A file that is the lock's is kept in TESTFILE_DEB_CACHE's directory.
function(testfile_check_built file sha256 lock from tools)
  get_filename_component(name ${file} NAME)
  testfile_sha256(${file} sum)
  if(NOT sum STREQUAL sha256)
    file(REMOVE ${file})
    message(FATAL_ERROR "${name} from ${from} has SHA-256 ${sum}, but ${lock} says ${sha256}: "
      "refusing it. The source was the lock's: if that file was built with other tools (${tools}) "
      "than the lock was made with, which a release's BUILDINFO names, and you mean to build with "
      "these, run scripts/update-lock and commit the lock; if it is damaged, remove it.")
  endif()
  set(cache "$ENV{TESTFILE_DEB_CACHE}")
  if(cache AND NOT EXISTS ${cache}/${name})
    testfile_cache_store(${file} ${cache})
  endif()
endfunction()
