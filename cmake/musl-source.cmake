# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The musl-dev of an architecture that Debian does not build it for (the
# lock's "built" line), made here from Debian's own musl source package.
# Included by cmake/musl-sysroot.cmake.
#
# testfile_musl_dev_from_source(LOCK VERSION DIR), a macro, so that it reads
# its caller's deb_name and sets its caller's from: builds musl-dev for
# TESTFILE_DEBIAN_ARCH from Debian's musl source package VERSION into the
# directory DIR, with scripts/build-musl-dev.sh. The source files are those the
# lock's "source" lines name, taken by testfile_source_package
# (cmake/source-package.cmake); they stay in DIR/source, for the release to
# name. The .deb is then taken from TESTFILE_DEB_CACHE's directory when an
# earlier build left it there, else built; whether it is the lock's is the
# caller's check, as for a downloaded one. Builds that share that directory
# take turns, from the fetch until the caller returns.
include(${CMAKE_CURRENT_LIST_DIR}/source-package.cmake)

macro(testfile_musl_dev_from_source lock version dir)
  testfile_program(TESTFILE_DPKG_SOURCE dpkg-source "building musl-dev from source")
  testfile_program(TESTFILE_DPKG_BUILDPACKAGE dpkg-buildpackage "building musl-dev from source")
  testfile_program(TESTFILE_DH dh "building musl-dev from source")
  testfile_take_turn(${deb_name})
  testfile_source_package(${lock} musl ${version} ${dir}/source)
  testfile_built(${dir}/${deb_name} "musl-dev ${version} for ${TESTFILE_DEBIAN_ARCH}"
    sh ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-musl-dev.sh ${TESTFILE_DEBIAN_ARCH} ${dir}/source ${dir})
endmacro()
