# The list of targets, as CMakePresets.json states it, for the scripts that
# need it (CI, the release, the release check). Reads the file as JSON.
#
# usage: cmake -P cmake/presets.cmake
#
# Prints one line for each configure preset that is not hidden, its fields
# apart by single spaces, "-" for one that does not apply:
#   preset     its name
#   ships      yes when it inherits "ship" (a build that is released), else no
#   system     linux or windows, after its toolchain file
#   processor  CMAKE_SYSTEM_PROCESSOR, the name the release files carry
#   arch       TESTFILE_DEBIAN_ARCH, its Debian architecture
#   triple     TESTFILE_TRIPLE, the GNU triple of its compiler
#   emulator   CMAKE_CROSSCOMPILING_EMULATOR, what runs its program here

cmake_minimum_required(VERSION 3.25)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json json)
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

set(table "")
foreach(name IN LISTS names)
  # Unlike the rest, "hidden" is not inherited.
  string(JSON hidden ERROR_VARIABLE visible GET "${json}" configurePresets ${index_${name}} hidden)
  if(NOT visible AND hidden)
    continue()
  endif()
  inherits(${name} ship ships)
  if(ships)
    set(line "${name} yes")
  else()
    set(line "${name} no")
  endif()
  lookup(${name} toolchainFile toolchain)
  if(toolchain MATCHES "windows\\.cmake$")
    string(APPEND line " windows")
  else()
    string(APPEND line " linux")
  endif()
  foreach(variable CMAKE_SYSTEM_PROCESSOR TESTFILE_DEBIAN_ARCH TESTFILE_TRIPLE CMAKE_CROSSCOMPILING_EMULATOR)
    lookup(${name} cacheVariables ${variable} value)
    if(value STREQUAL "")
      set(value -)
    endif()
    string(APPEND line " ${value}")
  endforeach()
  string(APPEND table "${line}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${table}")
