# Finds JSON files of the resource script that no res/*.qrc lists: such a
# file is never embedded, so the build would quietly leave it out.
#
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckResourceLists.cmake
#
# Also included by cmake/KtvTargets.cmake at configure time (a file added
# under res/ configures again), where an unlisted file stops the build.
# Prints each unlisted file and fails when there is one.

cmake_minimum_required(VERSION 3.25)

# ktv_unlisted_resources(<tree> <out>): the JSON files under <tree>/res that
# no <tree>/res/*.qrc lists, relative to res/.
function(ktv_unlisted_resources tree out)
  file(GLOB_RECURSE json RELATIVE ${tree}/res ${tree}/res/*.json)
  file(GLOB qrc ${tree}/res/*.qrc)
  set(listed "")
  foreach(list ${qrc})
    file(STRINGS ${list} entries REGEX "<file[^>]*>[^<]+</file>")
    foreach(entry ${entries})
      string(REGEX REPLACE ".*<file[^>]*>([^<]+)</file>.*" "\\1" path "${entry}")
      list(APPEND listed ${path})
    endforeach()
  endforeach()
  set(unlisted "")
  foreach(file ${json})
    if(NOT file IN_LIST listed)
      list(APPEND unlisted ${file})
    endif()
  endforeach()
  set(${out} "${unlisted}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -P CheckResourceLists.cmake")
  endif()
  ktv_unlisted_resources(${SOURCE_DIR} unlisted)
  foreach(file ${unlisted})
    message("res/${file}: no res/*.qrc lists it, so the build leaves it out")
  endforeach()
  list(LENGTH unlisted count)
  if(count GREATER 0)
    message(FATAL_ERROR "resources: ${count} JSON files not listed for the build")
  endif()
  message("resources: every JSON file under res/ is listed for the build")
endif()
