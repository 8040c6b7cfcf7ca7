# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The musl-dev of an architecture that Debian does not build it for (the
# lock's "built" line), made here from Debian's own musl source package.
# Included by cmake/musl-sysroot.cmake, whose testfile_sha256 and
# testfile_cache_store it uses.
#
# testfile_musl_dev_from_source(LOCK VERSION DIR), a macro, so that it reads
# its caller's deb_name and sets its caller's from: builds musl-dev for
# TESTFILE_DEBIAN_ARCH from Debian's musl source package VERSION into the
# folder DIR, with scripts/build-musl-dev.sh. The source files are those the
# lock's "source" lines name: taken from the folder that TESTFILE_DEB_CACHE
# names when it holds them all (no network needed), else fetched with apt-get
# source (as apt's own user), which then fills that folder. A file whose
# SHA-256 is not the lock's is refused, with both. The files stay in
# DIR/source, for the release to name. The .deb is then taken from that
# folder when an earlier build left it there, else built; whether it is the
# lock's is the caller's check, as for a downloaded one. Builds that share
# that directory take turns, from the fetch until the caller returns.
macro(testfile_musl_dev_from_source lock version dir)
  testfile_program(TESTFILE_DPKG_SOURCE dpkg-source "building musl-dev from source")
  testfile_program(TESTFILE_DPKG_BUILDPACKAGE dpkg-buildpackage "building musl-dev from source")
  testfile_program(TESTFILE_DH dh "building musl-dev from source")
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
  if(NOT "musl_${plain_version}.dsc" IN_LIST source_names)
    message(FATAL_ERROR "${lock} names no source file musl_${plain_version}.dsc, from which to build musl-dev "
      "${version} for ${TESTFILE_DEBIAN_ARCH}: run scripts/update-lock, and commit the lock")
  endif()

  set(source_dir ${dir}/source)
  file(MAKE_DIRECTORY ${source_dir})
  set(cache "$ENV{TESTFILE_DEB_CACHE}")
  if(cache)
    # Builds that share the cache side by side make this musl-dev once: the
    # others wait here for their turn, then take what the first left there.
    file(MAKE_DIRECTORY ${cache})
    file(LOCK ${cache}/.${deb_name}.turn GUARD FUNCTION TIMEOUT 900 RESULT_VARIABLE waited)
    if(waited)
      message(FATAL_ERROR "waited in vain for another build to make ${deb_name} in ${cache}: ${waited}")
    endif()
  endif()
  set(source_cached TRUE)
  foreach(name IN LISTS source_names)
    if(NOT cache OR NOT EXISTS ${cache}/${name})
      set(source_cached FALSE)
    endif()
  endforeach()
  if(source_cached)
    foreach(name IN LISTS source_names)
      file(COPY ${cache}/${name} DESTINATION ${source_dir})
    endforeach()
    set(from "${cache}")
  else()
    set(source_download ${dir}/download)
    file(MAKE_DIRECTORY ${source_download})
    execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../scripts/download-deb.sh --source
      musl=${version} ${source_download} RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "cannot fetch Debian's musl source package ${version}, which cmake/musl-dev.lock names: "
        "${error}apt fetches it through a deb-src entry, which scripts/install-packages adds. "
        "Offline, name in TESTFILE_DEB_CACHE a folder that holds its files: ${source_names}.")
    endif()
    file(GLOB source_fetched RELATIVE ${source_download} ${source_download}/*)
    foreach(name IN LISTS source_fetched)
      if(NOT name IN_LIST source_names)
        message(FATAL_ERROR "apt-get source musl=${version} gave ${name}, which ${lock} does not name: "
          "refusing it. If Debian now serves another musl source you mean to build with, run "
          "scripts/update-lock and commit the lock.")
      endif()
      file(RENAME ${source_download}/${name} ${source_dir}/${name})
    endforeach()
    file(REMOVE_RECURSE ${source_download})
    set(from "the package archive (apt-get source)")
  endif()
  foreach(name IN LISTS source_names)
    if(NOT EXISTS ${source_dir}/${name})
      message(FATAL_ERROR "${from} gave no ${name}, which ${lock} names as a file of musl's source")
    endif()
    testfile_sha256(${source_dir}/${name} sum)
    if(NOT sum STREQUAL sha256_${name})
      file(REMOVE_RECURSE ${source_dir})
      message(FATAL_ERROR "${name} from ${from} has SHA-256 ${sum}, but ${lock} says ${sha256_${name}}: "
        "refusing it. If that file is damaged or not Debian's, remove it. If Debian now serves "
        "a musl source you mean to build with, run scripts/update-lock and commit the lock.")
    endif()
  endforeach()
  if(cache AND NOT source_cached)
    foreach(name IN LISTS source_names)
      if(NOT EXISTS ${cache}/${name})
        testfile_cache_store(${source_dir}/${name} ${cache})
      endif()
    endforeach()
  endif()

  if(cache AND EXISTS ${cache}/${deb_name})
    # Built from this source before; the caller checks it against the lock
    # as it would one built now.
    file(COPY ${cache}/${deb_name} DESTINATION ${dir})
    set(from "${cache}/${deb_name}, built from Debian's musl source before")
  else()
    message(STATUS "Building musl-dev ${version} for ${TESTFILE_DEBIAN_ARCH} from Debian's musl source package")
    execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-musl-dev.sh
      ${TESTFILE_DEBIAN_ARCH} ${source_dir} ${dir} RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "cannot build musl-dev for ${TESTFILE_DEBIAN_ARCH} from Debian's source: ${error}")
    endif()
    set(from "the build from Debian's musl source (scripts/build-musl-dev.sh)")
  endif()
endmacro()
