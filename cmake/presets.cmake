# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The list of targets, as CMakePresets.json states it, for the scripts that
# need it (CI, the release, the release check). Reads the file as JSON.
#
# usage: cmake -P cmake/presets.cmake [--ships] FIELD...
#
# Prints one line for each configure preset that is not hidden (with --ships,
# only the builds that are released: those that inherit "ship"), holding the
# values of the fields asked for, in the order asked, with one space between
# two and "-" for a field that does not apply. Callers bind them by name:
#   cmake -P cmake/presets.cmake --ships preset arch | while read -r preset arch; do ...
#
# The fields:
#   preset     its name
#   ships      yes when it inherits "ship", else no
#   system     linux or windows, after its toolchain file
#   processor  CMAKE_SYSTEM_PROCESSOR, the name the release files carry
#   arch       TESTFILE_DEBIAN_ARCH, its Debian architecture
#   triple     TESTFILE_TRIPLE, the GNU triple of its compiler
#   emulator   CMAKE_CROSSCOMPILING_EMULATOR, what runs its program here
#              (${sourceDir} in it is the tree's absolute path)
#   cxx, rc    CMAKE_CXX_COMPILER, CMAKE_RC_COMPILER, where a preset names
#              them (the Windows ones; linux.cmake makes the Linux compiler)
# Any other name is read from the preset's "vendor": { "testfile": { ... } }
# object, which the presets use for facts of their own: uname, rpm, oci for
# Linux; pe (the file format objdump names) and msi (the installer's
# platform, as its summary's Template says it) for Windows. A name that no
# preset has there is an error.
# Like cacheVariables, every field but "hidden" is inherited.

cmake_minimum_required(VERSION 3.25)
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(READ ${source_dir}/CMakePresets.json json)
string(JSON count LENGTH "${json}" configurePresets)
math(EXPR last "${count} - 1")

foreach(i RANGE ${last})
  string(JSON name GET "${json}" configurePresets ${i} name)
  set(index_${name} ${i})
  list(APPEND names ${name})
endforeach()

# parents(PRESET OUT): the presets PRESET inherits from, nearest first, as a
# list (its "inherits" is one name or an array of them).
function(parents preset out)
  set(list "")
  string(JSON names ERROR_VARIABLE none GET "${json}" configurePresets ${index_${preset}} inherits)
  if(NOT none)
    string(JSON kind TYPE "${json}" configurePresets ${index_${preset}} inherits)
    if(kind STREQUAL STRING)
      set(list ${names})
    else()
      string(JSON n LENGTH "${names}")
      math(EXPR n "${n} - 1")
      foreach(j RANGE ${n})
        string(JSON parent GET "${names}" ${j})
        list(APPEND list ${parent})
      endforeach()
    endif()
  endif()
  set(${out} "${list}" PARENT_SCOPE)
endfunction()

# lookup(PRESET KEY... OUT): the value of the member at KEY... in PRESET or the
# nearest preset it inherits from, or "" where none sets it.
function(lookup preset)
  set(keys ${ARGN})
  list(POP_BACK keys out)
  string(JSON value ERROR_VARIABLE missing GET "${json}" configurePresets ${index_${preset}} ${keys})
  if(missing)
    set(value "")
    parents(${preset} parents)
    foreach(parent IN LISTS parents)
      lookup(${parent} ${keys} value)
      if(NOT value STREQUAL "")
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# inherits(PRESET ANCESTOR OUT): TRUE when PRESET is ANCESTOR or inherits from it.
function(inherits preset ancestor out)
  set(found FALSE)
  if(preset STREQUAL ancestor)
    set(found TRUE)
  else()
    parents(${preset} parents)
    foreach(parent IN LISTS parents)
      inherits(${parent} ${ancestor} found)
      if(found)
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The fields asked for, after the script's own arguments.
set(only_ships FALSE)
set(fields "")
set(i 3)
while(i LESS CMAKE_ARGC)
  if(CMAKE_ARGV${i} STREQUAL "--ships")
    set(only_ships TRUE)
  elseif(NOT CMAKE_ARGV${i} STREQUAL "--")
    list(APPEND fields ${CMAKE_ARGV${i}})
  endif()
  math(EXPR i "${i} + 1")
endwhile()
if(NOT fields)
  message(FATAL_ERROR "usage: cmake -P cmake/presets.cmake [--ships] FIELD...")
endif()

set(variable_processor CMAKE_SYSTEM_PROCESSOR)
set(variable_arch TESTFILE_DEBIAN_ARCH)
set(variable_triple TESTFILE_TRIPLE)
set(variable_emulator CMAKE_CROSSCOMPILING_EMULATOR)
set(variable_cxx CMAKE_CXX_COMPILER)
set(variable_rc CMAKE_RC_COMPILER)

# A vendor field that no preset sets is a misspelt name, not one that does not
# apply anywhere: it would read as "-" for every build.
foreach(field IN LISTS fields)
  if(field MATCHES "^(preset|ships|system)$" OR DEFINED variable_${field})
    continue()
  endif()
  set(known FALSE)
  foreach(name IN LISTS names)
    string(JSON value ERROR_VARIABLE missing GET "${json}" configurePresets ${index_${name}} vendor testfile ${field})
    if(NOT missing)
      set(known TRUE)
      break()
    endif()
  endforeach()
  if(NOT known)
    message(FATAL_ERROR "no preset has the field ${field}")
  endif()
endforeach()

set(table "")
foreach(name IN LISTS names)
  # Unlike the rest, "hidden" is not inherited.
  string(JSON hidden ERROR_VARIABLE visible GET "${json}" configurePresets ${index_${name}} hidden)
  if(NOT visible AND hidden)
    continue()
  endif()
  inherits(${name} ship ships)
  if(only_ships AND NOT ships)
    continue()
  endif()
  set(line "")
  foreach(field IN LISTS fields)
    if(field STREQUAL "preset")
      set(value ${name})
    elseif(field STREQUAL "ships")
      if(ships)
        set(value yes)
      else()
        set(value no)
      endif()
    elseif(field STREQUAL "system")
      lookup(${name} toolchainFile toolchain)
      if(toolchain MATCHES "windows\\.cmake$")
        set(value windows)
      else()
        set(value linux)
      endif()
    elseif(DEFINED variable_${field})
      lookup(${name} cacheVariables ${variable_${field}} value)
    else()
      lookup(${name} vendor testfile ${field} value)
    endif()
    # As CMake expands it in a preset: the emulator may be a script of the tree.
    string(REPLACE "\${sourceDir}" "${source_dir}" value "${value}")
    if(value STREQUAL "")
      set(value -)
    elseif(value MATCHES " ")
      message(FATAL_ERROR "the ${field} of preset ${name} holds a space: [${value}]")
    endif()
    list(APPEND line ${value})
  endforeach()
  list(JOIN line " " line)
  string(APPEND table "${line}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${table}")
