# Finds includes that reach a layer a file may not use.
#
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=<build>/ktv_layers.txt -P cmake/CheckLayers.cmake
#
# The table (written by cmake/KtvTargets.cmake) has one line per layer:
#   library <target> <folder> <allowed targets>      a folder library
#   program <target> <folder> <allowed targets>      a program's main folder
#   tests <folder> <its targets> <allowed targets>   the suites of tests/<folder>/
#   support <name prefix> <test folder>              tests/support/<prefix>*
# A file of a layer may include, with a quoted path "dir/name.h", headers of
# the allowed targets' folders and support headers of a test folder whose
# targets are all allowed; a bare "name.h" is its own folder's. A relative
# path out of the file's folder ("../link/LinkGlobals.h") is refused
# whatever it reaches: it would pass by the exported headers, which are what
# keeps a layer from compiling against one above it. Benchmarks, fuzzers
# and suites of folders the table does not name may use everything.
# Prints each include a file may not make and fails when there is one.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KtvPairs.cmake)

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DLAYERS=<table> -P CheckLayers.cmake")
endif()

file(STRINGS ${LAYERS} rows REGEX "^[a-z]")
set(library_folders "")
set(test_folders "")
set(support_prefixes "")
set(programs "")
foreach(row ${rows})
  string(REPLACE " " ";" fields "${row}")
  list(GET fields 0 kind)
  if(kind STREQUAL "library")
    list(GET fields 1 target)
    list(GET fields 2 folder)
    list(GET fields 3 allowed)
    string(REPLACE "," ";" allowed "${allowed}")
    set(owner_${folder} ${target})
    set(allowed_${folder} ${allowed})
    list(APPEND library_folders ${folder})
  elseif(kind STREQUAL "program")
    list(GET fields 2 folder)
    list(GET fields 3 allowed)
    string(REPLACE "," ";" allowed "${allowed}")
    set(allowed_${folder} ${allowed})
    list(APPEND programs ${folder})
  elseif(kind STREQUAL "tests")
    list(GET fields 1 folder)
    list(GET fields 2 targets)
    list(GET fields 3 allowed)
    string(REPLACE "," ";" targets "${targets}")
    string(REPLACE "," ";" allowed "${allowed}")
    set(test_targets_${folder} ${targets})
    set(allowed_tests/${folder} ${allowed})
    list(APPEND test_folders ${folder})
  elseif(kind STREQUAL "support")
    list(GET fields 1 prefix)
    list(GET fields 2 folder)
    list(APPEND support_prefixes "${prefix}:${folder}")
  endif()
endforeach()

# The test folder a support file's name belongs to ("" when none).
function(support_folder name out)
  ktv_prefix_value(${name} result ${support_prefixes})
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(upward 0)
set(checked 0)

# Names an include `file` may not make and counts it.
macro(refuse why)
  message("${file}: ${why}")
  math(EXPR found "${found} + 1")
endmacro()

# Checks every quoted include of `file` (relative to SOURCE_DIR) against the
# targets `allowed`.
function(check_file file allowed)
  set(found ${upward})
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(own ${file} DIRECTORY)
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
    if(path MATCHES "(^|/)\\.\\./")
      get_filename_component(reached "${SOURCE_DIR}/${own}/${path}" ABSOLUTE)
      file(RELATIVE_PATH reached ${SOURCE_DIR} ${reached})
      get_filename_component(reached ${reached} DIRECTORY)
      if(NOT reached STREQUAL own)
        refuse("includes \"${path}\", a relative path out of its folder into ${reached}/ (include \"dir/name.h\" of a layer it may use)")
      endif()
      continue()
    endif()
    if(NOT path MATCHES "/")
      continue()  # a header of its own folder
    endif()
    get_filename_component(dir ${path} DIRECTORY)
    get_filename_component(name ${path} NAME_WE)
    set(owner "")
    set(owners "")
    if(dir STREQUAL "support")
      support_folder(${name} folder)
      if(folder)
        set(owner "tests/${folder}")
        set(owners ${test_targets_${folder}})
      endif()
    elseif(dir IN_LIST library_folders)
      set(owner ${owner_${dir}})
      set(owners ${owner})
    endif()
    foreach(target ${owners})
      if(NOT target IN_LIST allowed)
        refuse("includes \"${path}\" of ${owner}, a layer it may not use")
        break()
      endif()
    endforeach()
  endforeach()
  set(upward ${found} PARENT_SCOPE)
endfunction()

# The suites reach the link view's inner parts through a class only they
# define; the program may name it only where the view lets it in.
function(check_no_test_access file)
  set(found ${upward})
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "CLinkViewTestAccess")
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*friend class CLinkViewTestAccess;")
      refuse("names CLinkViewTestAccess, the suites' way into the link view, which only the suites define")
    endif()
  endforeach()
  set(upward ${found} PARENT_SCOPE)
endfunction()

# Checks the files directly in `folder` (and, with `recurse`, below it) as
# files of the layer whose allowed targets are `allowed`; a file of the
# program (`program` true) must not name the suites' access either.
macro(check_folder folder allowed recurse program)
  if(${recurse})
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  else()
    file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  endif()
  foreach(file ${files})
    check_file(${file} "${allowed}")
    if(${program})
      check_no_test_access(${file})
    endif()
    math(EXPR checked "${checked} + 1")
  endforeach()
endmacro()

foreach(folder ${library_folders})
  check_folder(${folder} "${allowed_${folder}}" FALSE TRUE)
endforeach()
foreach(folder ${programs})
  check_folder(${folder} "${allowed_${folder}}" TRUE TRUE)
endforeach()
foreach(folder ${test_folders})
  check_folder(tests/${folder} "${allowed_tests/${folder}}" TRUE FALSE)
endforeach()
file(GLOB support_files RELATIVE ${SOURCE_DIR}/tests/support ${SOURCE_DIR}/tests/support/*.h
     ${SOURCE_DIR}/tests/support/*.cpp)
foreach(name ${support_files})
  support_folder(${name} folder)
  if(folder AND DEFINED allowed_tests/${folder})
    # A support file may use what the suites of its folder may use, and the
    # support files of the folders below.
    check_file(tests/support/${name} "${allowed_tests/${folder}}")
    math(EXPR checked "${checked} + 1")
  endif()
endforeach()

if(upward GREATER 0)
  message(FATAL_ERROR "layering: ${upward} includes or names their layers may not make")
endif()
message("layering: ${checked} files, no include their layers may not make")
