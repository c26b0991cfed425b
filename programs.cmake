# Reads the table of the programs, programs.json, for the build, the manual
# pages and the tests (the site reads it through web/programs.mjs).
#
#   include(programs.cmake)
#   recursions_read_programs()
#
# sets, in the caller's scope:
#   RECURSIONS_PROGRAMS          every name, in the table's order
#   RECURSIONS_PROGRAMS_<group>  those whose folder lies in <group>/ (or is
#                                <group>): figures, knights, arithmetic
#   <name>_FACE <name>_FOLDER <name>_ROUTINE <name>_SUMMARY <name>_ABOUT
#   <name>_PICTURE <name>_PICTURE_CAPTION <name>_PICTURE_TYPED (a list)
#   <name>_TEXTS <name>_PROMPTS <name>_ANSWERS (lists) <name>_SHOWS
# a field the entry does not have being empty.
#
# As a script it prints one line a picture, "<name> <file> <typed>...", for
# scripts/make-pictures.sh:
#   cmake -DPRINT=pictures -P programs.cmake
cmake_policy(VERSION 3.25)
set(RECURSIONS_PROGRAM_TABLE ${CMAKE_CURRENT_LIST_DIR}/programs.json)

function(recursions_read_programs)
  file(READ ${RECURSIONS_PROGRAM_TABLE} json)
  string(JSON count ERROR_VARIABLE error LENGTH "${json}" programs)
  if(error)
    message(FATAL_ERROR "programs.json: ${error}")
  endif()
  set(names "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON entry GET "${json}" programs ${i})
    foreach(field name face folder routine summary about)
      string(JSON value ERROR_VARIABLE error GET "${entry}" ${field})
      if(error OR value STREQUAL "")
        message(FATAL_ERROR "programs.json: entry ${i} has no ${field}")
      endif()
      set(${field} "${value}")
    endforeach()
    if(name IN_LIST names)
      message(FATAL_ERROR "programs.json: ${name} twice")
    endif()
    if(NOT face MATCHES "^(screen|streams)$")
      message(FATAL_ERROR "programs.json: ${name}'s face is ${face}, not screen or streams")
    endif()
    list(APPEND names ${name})
    foreach(field face folder routine summary about)
      string(TOUPPER ${field} upper)
      set(${name}_${upper} "${${field}}" PARENT_SCOPE)
    endforeach()

    # The optional fields, and the lists.
    set(picture "")
    set(caption "")
    set(typed "")
    string(JSON value ERROR_VARIABLE error GET "${entry}" picture file)
    if(NOT error)
      set(picture "${value}")
      string(JSON caption GET "${entry}" picture caption)
      recursions_json_list(typed "${entry}" picture typed)
    endif()
    recursions_json_list(texts "${entry}" texts)
    recursions_json_list(prompts "${entry}" run prompts)
    recursions_json_list(answers "${entry}" run answers)
    string(JSON shows ERROR_VARIABLE error GET "${entry}" run shows)
    if(error)
      set(shows "")
    endif()
    set(${name}_PICTURE "${picture}" PARENT_SCOPE)
    set(${name}_PICTURE_CAPTION "${caption}" PARENT_SCOPE)
    set(${name}_PICTURE_TYPED "${typed}" PARENT_SCOPE)
    set(${name}_TEXTS "${texts}" PARENT_SCOPE)
    set(${name}_PROMPTS "${prompts}" PARENT_SCOPE)
    set(${name}_ANSWERS "${answers}" PARENT_SCOPE)
    set(${name}_SHOWS "${shows}" PARENT_SCOPE)

    string(REGEX REPLACE "/.*" "" group "${folder}")
    list(APPEND group_${group} ${name})
    list(APPEND groups ${group})
  endforeach()
  set(RECURSIONS_PROGRAMS "${names}" PARENT_SCOPE)
  list(REMOVE_DUPLICATES groups)
  foreach(group IN LISTS groups)
    set(RECURSIONS_PROGRAMS_${group} "${group_${group}}" PARENT_SCOPE)
  endforeach()
endfunction()

# <out>: the array at the path, as a list; empty when the entry has none.
function(recursions_json_list out entry)
  string(JSON length ERROR_VARIABLE error LENGTH "${entry}" ${ARGN})
  set(items "")
  if(NOT error AND length GREATER 0)
    math(EXPR last "${length} - 1")
    foreach(i RANGE ${last})
      string(JSON item GET "${entry}" ${ARGN} ${i})
      if(item MATCHES ";")
        message(FATAL_ERROR "programs.json: ${ARGN} holds a semicolon, which a CMake list cannot keep: ${item}")
      endif()
      list(APPEND items "${item}")
    endforeach()
  endif()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND PRINT STREQUAL "pictures")
  recursions_read_programs()
  foreach(name IN LISTS RECURSIONS_PROGRAMS)
    if(NOT ${name}_PICTURE STREQUAL "")
      list(JOIN ${name}_PICTURE_TYPED " " typed)
      execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name} ${${name}_PICTURE} ${typed}")
    endif()
  endforeach()
endif()
