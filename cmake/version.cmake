# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The version of testfile, as project() in CMakeLists.txt gives it, for the
# scripts that need it (the release, its checks, the documents' check): the
# one place that reads it outside CMake's own configure.
#
# usage: cmake -P cmake/version.cmake
#
# Prints the version on a line of its own; fails, saying so, when project()
# gives none.

cmake_minimum_required(VERSION 3.25)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt lists)
# project( up to its closing parenthesis, which nothing inside it holds.
string(REGEX MATCH "\nproject\\([^)]*\\)" call "\n${lists}")
string(REGEX MATCH "[ \t\n]VERSION[ \t\n]+([0-9]+(\\.[0-9]+)*)[ \t\n)]" found "${call}")
if(NOT found)
  message(FATAL_ERROR "cmake/version.cmake: project() in CMakeLists.txt gives no VERSION")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${CMAKE_MATCH_1}")
