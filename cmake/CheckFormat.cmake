# Checks that every C++ source of the tree is formatted by the repository's
# .clang-format (the `format` test; CI runs it with the rest).
#
#   cmake -DSOURCE_DIR=<tree> -DCLANG_FORMAT=<clang-format> -P cmake/CheckFormat.cmake
#
# Names each file that formatting would change and fails when there is one;
# `clang-format -i FILE` formats it.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT CLANG_FORMAT)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake")
endif()

set(folders platform protocol model link controls grid shell pages tools tests bench fuzz)
set(files "")
foreach(folder ${folders})
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "^tests/layering/planted/")

# One run of clang-format for every hundred files; each file it would change
# is named in what it prints ("file:line:col: error: ...").
set(unformatted "")
list(LENGTH files total)
set(start 0)
while(start LESS total)
  list(SUBLIST files ${start} 100 batch)
  execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${batch}
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE report)
  if(NOT result EQUAL 0)
    string(REGEX MATCHALL "[^\n:]+:[0-9]+:[0-9]+: error" hits "${report}")
    foreach(hit ${hits})
      string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" file "${hit}")
      list(APPEND unformatted ${file})
    endforeach()
    if(NOT hits)
      list(APPEND unformatted "(clang-format failed: ${report})")
    endif()
  endif()
  math(EXPR start "${start} + 100")
endwhile()
list(REMOVE_DUPLICATES unformatted)
foreach(file ${unformatted})
  message("${file}: not formatted (clang-format -i ${file})")
endforeach()
list(LENGTH files checked)
list(LENGTH unformatted count)
if(count GREATER 0)
  message(FATAL_ERROR "format: ${count} of ${checked} files not formatted")
endif()
message("format: ${checked} files formatted")
