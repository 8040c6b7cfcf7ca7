# Static Linux builds against musl, for the architecture the preset names:
#   TESTFILE_TRIPLE         the GNU triple of its GCC (Debian's g++-TRIPLE, or
#                           g++ itself for x86_64-linux-gnu)
#   TESTFILE_DEBIAN_ARCH    its Debian architecture, whose musl-dev is used
#   CMAKE_SYSTEM_PROCESSOR  the name the release files carry, as uname -m says it
# musl-dev is downloaded into the build tree and used as the sysroot, so the
# builder needs only the architecture known to dpkg, no foreign package. The
# compiler is a wrapper beside it, as musl's own musl-gcc is: GCC with
# musl.specs (from beside this file) and the sysroot, each passed as one
# argument, so that a build tree whose path holds a space works.
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTFILE_MUSL)

if(NOT TESTFILE_MUSL) # the project's own run; try_compile's runs are handed it
  set(TESTFILE_MUSL ${CMAKE_BINARY_DIR}/musl-dev)
  if(NOT EXISTS ${TESTFILE_MUSL}/sysroot/usr/lib/libc.a)
    file(REMOVE_RECURSE ${TESTFILE_MUSL})
    file(MAKE_DIRECTORY ${TESTFILE_MUSL})
    execute_process(COMMAND apt-get download musl-dev:${TESTFILE_DEBIAN_ARCH}
      WORKING_DIRECTORY ${TESTFILE_MUSL} RESULT_VARIABLE failed ERROR_VARIABLE error)
    file(GLOB deb ${TESTFILE_MUSL}/musl-dev_*.deb)
    if(failed OR NOT deb)
      message(FATAL_ERROR "cannot download musl-dev:${TESTFILE_DEBIAN_ARCH}: ${error}"
        "Make the architecture known, as root: "
        "dpkg --add-architecture ${TESTFILE_DEBIAN_ARCH} && apt-get update")
    endif()
    execute_process(COMMAND dpkg-deb -x ${deb} ${TESTFILE_MUSL}/unpacked COMMAND_ERROR_IS_FATAL ANY)
    # Debian keeps musl under a directory of its triple; the sysroot has it at /usr.
    file(GLOB specs ${TESTFILE_MUSL}/unpacked/usr/lib/*/musl-gcc.specs)
    get_filename_component(lib ${specs} DIRECTORY)
    get_filename_component(musl_triple ${lib} NAME)
    file(MAKE_DIRECTORY ${TESTFILE_MUSL}/sysroot/usr)
    file(RENAME ${TESTFILE_MUSL}/unpacked/usr/include/${musl_triple} ${TESTFILE_MUSL}/sysroot/usr/include)
    file(RENAME ${lib} ${TESTFILE_MUSL}/sysroot/usr/lib)
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/musl.specs ${TESTFILE_MUSL}/musl.specs COPYONLY)

  # gcc, not g++: the program uses nothing of the C++ runtime, so none is
  # linked. musl here is only a static library: the link is always static.
  find_program(TESTFILE_GCC ${TESTFILE_TRIPLE}-gcc REQUIRED)
  file(WRITE ${TESTFILE_MUSL}/gcc "#!/bin/sh
# ${TESTFILE_GCC} against the musl beside this file; made by cmake/linux.cmake.
here=\$(dirname \"\$0\")
exec ${TESTFILE_GCC} -specs=\"\$here/musl.specs\" --sysroot=\"\$here/sysroot\" \\
    -static -no-pie -fno-exceptions -fno-rtti \"\$@\"
")
  file(CHMOD ${TESTFILE_MUSL}/gcc PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
set(CMAKE_CXX_COMPILER ${TESTFILE_MUSL}/gcc)

set(CMAKE_FIND_ROOT_PATH ${TESTFILE_MUSL}/sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
