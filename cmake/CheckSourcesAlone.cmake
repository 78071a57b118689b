# Checks that every source compiles on its own.
#
#   cmake -DBUILD_DIR=<build> [-DJOBS=<n>] [-DOUTSIDE_HEADERS=<a,b,...>]
#         -P cmake/CheckSourcesAlone.cmake
#
# The build compiles the sources a batch at a time, where a file that
# forgets an include still compiles when an earlier file of its batch made
# it. This reads the build's compile_commands.json and parses each source of
# every batch but its first by itself (clang++ -fsyntax-only: the check
# needs no code, and clang reads a precompiled header far faster than the
# build's compiler), with its batch's include folders, definitions and
# precompiled headers, so what the build's precompiled header brings every
# file is all it gets for free. A batch built without one gets a header of
# outside headers only (OUTSIDE_HEADERS, the standard ones the window
# layers' header holds, and gtest where its target uses gtest): the check
# is there for the project header a file forgets, and parsing gtest again
# for each suite file would double its cost. It runs as a ninja build of its
# own in <build>/sources_alone, so a second run checks only what changed. A
# suite file gets a KTV_SUITE_ID of its own, as its batch gives it. Prints
# the messages of each source that does not compile, and fails then; says
# "skipped" without clang++.

cmake_minimum_required(VERSION 3.25)

if(NOT BUILD_DIR)
  message(FATAL_ERROR "usage: cmake -DBUILD_DIR=<build> [-DJOBS=<n>] [-DOUTSIDE_HEADERS=<a,b,...>] -P CheckSourcesAlone.cmake")
endif()
if(NOT JOBS)
  cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()
find_program(NINJA ninja REQUIRED)
find_program(CLANGXX NAMES clang++ clang++-14)
if(NOT CLANGXX)
  message("sources alone: skipped, no clang++ to parse them with")
  return()
endif()

file(READ ${BUILD_DIR}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
set(out ${BUILD_DIR}/sources_alone)
file(MAKE_DIRECTORY ${out})

# Writes `text` to `file` only when it differs, so ninja keeps what it knows
# of the last run and a precompiled header stays.
function(write_if_changed file text)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()

# What of a batch's command decides how its files parse: include folders,
# definitions, the language standard; and its precompiled header's source.
# The system part (-isystem, -D, -std) is all a precompiled header of
# system headers depends on, so batches of several targets share one.
function(parse_flags command flags_out system_out header_out)
  separate_arguments(tokens UNIX_COMMAND "${command}")
  set(flags "")
  set(system "")
  set(header "")
  set(next "")
  foreach(token ${tokens})
    if(next STREQUAL "isystem")
      list(APPEND system -isystem ${token})
    elseif(next STREQUAL "include")
      set(header ${token})
    elseif(token MATCHES "^-I")
      list(APPEND flags ${token})
    elseif(token MATCHES "^-(D|std=)")
      list(APPEND system ${token})
    endif()
    set(next "")
    if(token STREQUAL "-isystem")
      set(next isystem)
    elseif(token STREQUAL "-include")
      set(next include)
    endif()
  endforeach()
  # Every file gets its own suite namespace, as its batch gives a suite file.
  list(APPEND system -DKTV_SUITE_ID=ktv_suite_alone)
  list(JOIN flags " " flags)
  list(JOIN system " " system)
  set(${flags_out} "${flags}" PARENT_SCOPE)
  set(${system_out} "${system}" PARENT_SCOPE)
  set(${header_out} "${header}" PARENT_SCOPE)
endfunction()

# The header's templates are instantiated once in it, not again for each
# source that uses it.
set(ninja "rule pch\n  command = ${CLANGXX} -x c++-header $flags -w -fpch-instantiate-templates $in -o $out\n")
string(APPEND ninja "  description = pch $in\n\n")
string(APPEND ninja "rule alone\n  command = ${CLANGXX} $flags -w -fsyntax-only $pch -MD -MF $out.d $in && touch $out\n")
string(APPEND ninja "  depfile = $out.d\n  deps = gcc\n  description = alone $in\n\n")

# The outside headers a batch built without a precompiled header is given.
function(outside_header system header_out)
  string(REPLACE "," ";" headers "${OUTSIDE_HEADERS}")
  set(name outside)
  if(system MATCHES "-DGTEST_HAS_PTHREAD")
    list(APPEND headers <gtest/gtest.h>)
    set(name outside_gtest)
  endif()
  set(text "#pragma GCC system_header\n")
  foreach(h ${headers})
    string(APPEND text "#include ${h}\n")
  endforeach()
  write_if_changed(${out}/${name}.hxx "${text}")
  set(${header_out} ${out}/${name}.hxx PARENT_SCOPE)
endfunction()

set(sources 0)
set(pchs "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(NOT file MATCHES "/Unity/unity_[0-9]+_cxx\\.cxx$")
    continue()  # compiled on its own already
  endif()
  string(JSON command GET "${commands}" ${i} command)
  parse_flags("${command}" projectFlags system header)
  if(NOT header AND OUTSIDE_HEADERS)
    outside_header("${system}" header)
  endif()
  set(flags "${projectFlags} ${system}")
  file(READ ${file} batch)
  set(pchUse "")
  set(pchDep "")
  if(header)
    # One precompiled header for each header and set of system flags.
    string(MD5 key "${header} ${system}")
    if(NOT key IN_LIST pchs)
      list(APPEND pchs ${key})
      string(APPEND ninja "build ${out}/${key}.pch: pch ${header}\n  flags = ${system}\n")
    endif()
    set(pchUse "-include-pch ${out}/${key}.pch")
    set(pchDep " | ${out}/${key}.pch")
  endif()
  string(REGEX MATCHALL "#include \"[^\"]+\\.cpp\"" includes "${batch}")
  # The first of a batch follows nothing but the precompiled header there:
  # the build has compiled it on its own already.
  list(POP_FRONT includes)
  foreach(include ${includes})
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" source "${include}")
    math(EXPR sources "${sources} + 1")
    string(APPEND ninja "build ${out}/stamp_${sources}: alone ${source}${pchDep}\n")
    string(APPEND ninja "  flags = ${flags}\n  pch = ${pchUse}\n")
  endforeach()
endforeach()

write_if_changed(${out}/build.ninja "${ninja}")

execute_process(COMMAND ${NINJA} -C ${out} -j ${JOBS} -k 0 RESULT_VARIABLE failed OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(failed)
  string(REGEX MATCHALL "[^\n]*error[^\n]*" problems "${output}")
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "sources alone: these sources do not compile on their own:\n${problems}")
endif()
message("sources alone: ${sources} sources after the first of their batch compile on their own")
