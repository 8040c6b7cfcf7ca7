# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# testfile_program(VARIABLE COMMAND WHY): find COMMAND, or stop configuring with
# the Debian package that holds it and WHY. The package comes from the one
# lookup of scripts/packages.txt, package_for in scripts/packages.sh.
function(testfile_program variable command why)
  find_program(${variable} ${command})
  if(${variable})
    return()
  endif()
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  execute_process(COMMAND sh -c "ROOT=\"$1\" && . \"$1/scripts/packages.sh\" && package_for \"$2\""
    sh ${root} ${command} OUTPUT_VARIABLE package OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(package)
    message(FATAL_ERROR "${command} is not installed, and ${why} needs it: "
      "install the Debian package ${package} (apt-get install ${package}).")
  endif()
  message(FATAL_ERROR "${command} is not installed, and ${why} needs it.")
endfunction()

# testfile_quiet_follow_on(), in a toolchain file before what may fail: a
# failed toolchain file leaves project() without a build program or a
# compiler, and CMake reports both after the real error. This quiets that;
# the toolchain file unsets both once it has what it needs.
macro(testfile_quiet_follow_on)
  if(NOT CMAKE_MAKE_PROGRAM)
    set(CMAKE_MAKE_PROGRAM make)
  endif()
  set(CMAKE_CXX_COMPILER testfile-no-compiler)
endmacro()
