# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The words of WORDS, one a line, split by separate_arguments' rules for a
# command line (UNIX_COMMAND): for a cached flags value, which the build
# passes on a command line, so that no shell has to read it.
#
# usage: cmake -D "WORDS=..." -P scripts/release.d/words.cmake

cmake_minimum_required(VERSION 3.25)
separate_arguments(words UNIX_COMMAND "${WORDS}")
foreach(word IN LISTS words)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${word}")
endforeach()
