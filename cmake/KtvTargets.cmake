# Helpers that turn the folder layout into targets, so adding a source or a
# test file never needs an edit here.
#
# Layers: every folder library exports only its own folder's headers, through
# a directory of its own under build/include/<target>/ that holds links to
# them. A file therefore finds the headers of exactly the libraries its
# target links, and an include that reaches a layer above fails to compile.
# The `layering` test checks the same rule over every file, tests included
# (cmake/CheckLayers.cmake), from the table this file writes at configure
# time (build/ktv_layers.txt).

include(${CMAKE_CURRENT_LIST_DIR}/KtvPairs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CheckResourceLists.cmake)

set(KTV_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/ktv_empty.cpp)
file(WRITE ${KTV_EMPTY_SOURCE} "// placeholder for a folder with no sources yet\n")
set(KTV_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
set(KTV_LAYERS_FILE ${CMAKE_BINARY_DIR}/ktv_layers.txt)

# Which libraries the suites of a folder tests/<folder>/ may link, and so
# include. Folders not named here (shell, pages, end-to-end suites) may use
# every layer.
set(KTV_TEST_FOLDER_LIBS
    "platform:platform"
    "protocol:protocol"
    "model:model"
    "devsim:devsim_lib"
    "link:link,devsim_lib"
    "platform_qt:platform_qt"
    "controls:controls"
    "grid:grid"
    "shell:shell,devsim_lib"
    "rescompile:rescompile_lib")

# The suites (and benchmarks) that check the compiled resource script
# against its JSON sources: they embed the sources as well as the script.
set(KTV_RES_SOURCE_SUITES resources_script rescompile bench_resource_script)

# Which test folder's layer a test-support file belongs to, by the start of
# its name. It is built into that folder's support library
# (ktv_support_<folder>), which the suites of that folder and of the folders
# above it link.
set(KTV_SUPPORT_PREFIXES
    "Platform:platform"
    "Model:model" "Channels:model" "PresetFile:model"
    "Devsim:devsim"
    "Link:link" "Connect:link" "HeadlessLinkView:link" "Bench:link"
    "Qt:platform_qt" "Recording:platform_qt"
    "Shell:shell")

# Precompiled headers for the window layers: the Qt, standard and gtest
# headers that most of their files include are parsed once for each kind of
# target (libraries, suites) and reused by every target of that kind, which
# must share its compile flags. Only outside headers go here, so the layers
# stay as they are: a file still includes each project header it uses.
# The layers below the window stay without: with the string header
# precompiled, GCC 12 reports false array-bounds faults in plain string
# concatenations there, and their files are light to compile anyway.
set(KTV_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdlib> <cstring> <functional>
    <map> <memory> <mutex> <optional> <string> <thread> <vector>)
set(KTV_PCH_QT <QApplication> <QWidget> <QPainter> <QPainterPath> <QImage> <QPixmap> <QFont> <QFontMetrics>
    <QMouseEvent> <QKeyEvent> <QWheelEvent> <QLineEdit> <QMenu> <QAction> <QComboBox> <QStyle> <QString>
    <QByteArray> <QDir> <QTimer> <QPointer>)
set(KTV_PCH_HEADERS_qtlib ${KTV_PCH_STD} ${KTV_PCH_QT})
set(KTV_PCH_HEADERS_qttest ${KTV_PCH_STD} ${KTV_PCH_QT} <gtest/gtest.h>)

# ktv_precompile(<target> <kind>): the first target of a kind builds the
# precompiled header of KTV_PCH_HEADERS_<kind>; the others reuse it.
function(ktv_precompile target kind)
  if(NOT KTV_PCH)
    return()
  endif()
  # Loading the header costs more than the moc file, which is mostly empty.
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  get_property(owner GLOBAL PROPERTY KTV_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY KTV_PCH_OWNER_${kind} ${target})
    target_precompile_headers(${target} PRIVATE ${KTV_PCH_HEADERS_${kind}})
  endif()
endfunction()

# ktv_test_code(<target>): a target of the suites' own code (a suite
# program, a support library, the suites' main). Under ASan+UBSan it is
# compiled without optimisation, which halves its compile time: most of the
# sanitized build is the suites' code, while the time their runs take goes
# to the program's code, which keeps -O1. Its precompiled header (kind
# qttest) belongs to such a target, so it is built at the same level.
function(ktv_test_code target)
  if(KTV_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# ktv_unity(<target>): with KTV_UNITY, the target's sources are compiled a
# batch at a time, so the headers they share are read once per batch.
function(ktv_unity target)
  if(KTV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KTV_UNITY_BATCH})
  endif()
endfunction()

# ktv_unity_suites(<program>): each suite file wraps its body in the
# namespace KTV_SUITE_ID, which a batch compile makes unique per file, so
# files with like-named helpers and fixtures still compile together.
function(ktv_unity_suites program)
  if(KTV_UNITY)
    ktv_unity(${program})
    set_target_properties(${program} PROPERTIES UNITY_BUILD_UNIQUE_ID KTV_SUITE_ID)
    # A fixture in a file's anonymous namespace is the base of its tests;
    # GCC warns of that only because the file is not the batch's main one.
    target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
  else()
    target_compile_definitions(${program} PRIVATE KTV_SUITE_ID=ktv_suite)
  endif()
endfunction()

# Links every header directly in `folder` into `dir`/`folder`/, removing
# links of headers that are gone.
function(ktv_export_headers dir folder)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${dir}/${folder}/${name} SYMBOLIC)
  endforeach()
endfunction()

# ktv_folder_library(<target> <folder> <deps...>): every .cpp directly in the
# folder; the deps are the libraries of the layers below that it may use.
function(ktv_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(NOT sources)
    set(sources ${KTV_EMPTY_SOURCE})
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  ktv_unity(${target})
  ktv_export_headers(${KTV_INCLUDE_ROOT}/${target} ${folder})
  target_include_directories(${target} PUBLIC ${KTV_INCLUDE_ROOT}/${target})
  target_link_libraries(${target} PUBLIC ${ARGN})
  set_property(TARGET ${target} PROPERTY KTV_FOLDER ${folder})
  set_property(TARGET ${target} PROPERTY KTV_DEPS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KTV_FOLDER_LIBRARIES ${target})
  ktv_layer_closure(${target} layers)
  if("platform_qt" IN_LIST layers AND NOT sources STREQUAL KTV_EMPTY_SOURCE)
    ktv_precompile(${target} qtlib)
  endif()
endfunction()

# ktv_program(<target> <folder> <source> <libs...>): a program whose main
# source lives in <folder> (e.g. shell/main); it may use the given libraries.
function(ktv_program target folder source)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/${folder}/${source})
  target_link_libraries(${target} PRIVATE ${ARGN})
  set_property(TARGET ${target} PROPERTY KTV_DEPS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KTV_PROGRAMS "${target}:${folder}")
endfunction()

# The folder libraries `target` may use, itself included.
function(ktv_layer_closure target out)
  set(result ${target})
  get_property(deps TARGET ${target} PROPERTY KTV_DEPS)
  foreach(dep ${deps})
    if(TARGET ${dep})
      get_property(folder TARGET ${dep} PROPERTY KTV_FOLDER)
      if(folder)
        ktv_layer_closure(${dep} sub)
        list(APPEND result ${sub})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The folder libraries of the current build.
function(ktv_all_folder_libraries out)
  get_property(libs GLOBAL PROPERTY KTV_FOLDER_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# The resource script of res/: its JSON files (listed by res/*.qrc) are
# embedded in the build's resource compiler (tools/rescompile), which merges
# and checks them and writes the compiled script; `ktv_res` embeds that in
# the program and the suites. Editing a JSON file rebuilds the compiler's
# resources, so the script is compiled again. A file with an error fails
# the build, naming the file and the reason.
function(ktv_resources)
  file(GLOB qrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*.qrc)
  if(NOT qrc)
    add_library(ktv_res INTERFACE)
    return()
  endif()
  # A JSON file added under res/ configures again; one that no .qrc lists
  # would never be embedded, so it stops the build here.
  file(GLOB_RECURSE json CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*.json)
  ktv_unlisted_resources(${CMAKE_SOURCE_DIR} unlisted)
  if(unlisted)
    string(REPLACE ";" ", res/" unlisted "${unlisted}")
    message(FATAL_ERROR "res/${unlisted}: no res/*.qrc lists it, so the build would leave it out")
  endif()
  add_library(ktv_res_sources OBJECT ${qrc})
  target_link_libraries(ktv_res_sources PUBLIC Qt6::Core)
  set_target_properties(ktv_res_sources PROPERTIES AUTORCC_OPTIONS "--no-compress")
  ktv_program(ktv_rescompile tools/rescompile/main rescompile_main.cpp rescompile_lib ktv_res_sources)

  set(dir ${CMAKE_BINARY_DIR}/res/compiled)
  set(script ${dir}/script.ktvr)
  set(script_qrc ${dir}/compiled_script.qrc)
  set(script_cpp ${dir}/qrc_compiled_script.cpp)
  file(CONFIGURE OUTPUT ${script_qrc} CONTENT
    "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/res/compiled\">\n    <file>script.ktvr</file>\n  </qresource>\n</RCC>\n")
  # A sanitized build's compiler is sanitized too; checking it for leaks at
  # exit is the suites' work, not the build's.
  add_custom_command(OUTPUT ${script}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:ktv_rescompile> ${script}
    DEPENDS ktv_rescompile
    COMMENT "Compiling the resource script"
    VERBATIM)
  # Stored as it is: the program reads it at every start, in place.
  add_custom_command(OUTPUT ${script_cpp}
    COMMAND Qt6::rcc --no-compress --name compiled_script -o ${script_cpp} ${script_qrc}
    DEPENDS ${script_qrc} ${script} Qt6::rcc
    VERBATIM)
  set_source_files_properties(${script_cpp} PROPERTIES SKIP_AUTOGEN ON)
  add_library(ktv_res OBJECT ${script_cpp})
  target_link_libraries(ktv_res PUBLIC Qt6::Core)
endfunction()

# Every library of the current build (benchmarks, fuzzers, the suites of the
# top layers).
function(ktv_test_libraries out)
  set(libs devsim_lib link model protocol platform)
  if(KTV_GUI)
    list(PREPEND libs shell pages grid controls platform_qt)
    list(APPEND libs ktv_res)
  endif()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# The libraries named for tests/<folder>/ (empty for a folder that may use
# everything).
function(ktv_test_folder_named_libs folder out)
  set(libs "")
  foreach(entry ${KTV_TEST_FOLDER_LIBS})
    ktv_pair(${entry} name names)
    if(name STREQUAL folder)
      string(REPLACE "," ";" libs ${names})
    endif()
  endforeach()
  set(${out} "${libs}" PARENT_SCOPE)
endfunction()

# Every folder library the suites of tests/<folder>/ may use.
function(ktv_test_folder_closure folder out)
  ktv_test_folder_named_libs(${folder} libs)
  set(result "")
  foreach(lib ${libs})
    if(TARGET ${lib})
      ktv_layer_closure(${lib} closure)
      list(APPEND result ${closure})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# True when every library of tests/<folder>/ exists in this build.
function(ktv_test_folder_built folder out)
  ktv_test_folder_named_libs(${folder} libs)
  set(built TRUE)
  foreach(lib ${libs})
    if(NOT TARGET ${lib})
      set(built FALSE)
    endif()
  endforeach()
  set(${out} ${built} PARENT_SCOPE)
endfunction()

# The test folder whose layer a support file belongs to; empty when no
# prefix matches.
function(ktv_support_folder name out)
  ktv_prefix_value(${name} result ${KTV_SUPPORT_PREFIXES})
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The test folders named in KTV_TEST_FOLDER_LIBS whose libraries are built.
function(ktv_built_test_folders out)
  set(result "")
  foreach(entry ${KTV_TEST_FOLDER_LIBS})
    ktv_pair(${entry} folder libs)
    ktv_test_folder_built(${folder} built)
    if(built)
      list(APPEND result ${folder})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# One support library per test folder (ktv_support_<folder>) with the
# support files of its layer, linking the folder's libraries and the support
# libraries of every folder below it; ktv_support_all has everything.
function(ktv_support_libraries)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  ktv_built_test_folders(folders)
  set(other "")
  foreach(file ${support})
    get_filename_component(name ${file} NAME_WE)
    ktv_support_folder(${name} folder)
    if(folder AND folder IN_LIST folders)
      list(APPEND sources_${folder} ${file})
    elseif(NOT folder)
      message(WARNING "tests/support/${name}: its name starts with no layer prefix (KTV_SUPPORT_PREFIXES in "
                      "cmake/KtvTargets.cmake), so only the suites that may use every layer get it")
      list(APPEND other ${file})
    endif()
  endforeach()
  foreach(folder ${folders})
    ktv_test_folder_named_libs(${folder} libs)
    add_library(ktv_support_${folder} STATIC ${KTV_EMPTY_SOURCE} ${sources_${folder}})
    ktv_test_code(ktv_support_${folder})
    target_include_directories(ktv_support_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(ktv_support_${folder} PUBLIC ${libs} GTest::gtest GTest::gmock)
    if(sources_${folder})
      ktv_test_folder_closure(${folder} layers)
      if("platform_qt" IN_LIST layers)
        ktv_precompile(ktv_support_${folder} qttest)
      endif()
    endif()
  endforeach()
  foreach(folder ${folders})
    ktv_test_folder_closure(${folder} mine)
    foreach(below ${folders})
      if(below STREQUAL folder)
        continue()
      endif()
      ktv_test_folder_named_libs(${below} theirs)
      set(inside TRUE)
      foreach(lib ${theirs})
        if(NOT lib IN_LIST mine)
          set(inside FALSE)
        endif()
      endforeach()
      if(inside)
        target_link_libraries(ktv_support_${folder} PUBLIC ktv_support_${below})
      endif()
    endforeach()
  endforeach()
  ktv_test_libraries(all)
  add_library(ktv_support_all STATIC ${KTV_EMPTY_SOURCE} ${other})
  ktv_test_code(ktv_support_all)
  target_include_directories(ktv_support_all PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(ktv_support_all PUBLIC ${all} GTest::gtest GTest::gmock)
  foreach(folder ${folders})
    target_link_libraries(ktv_support_all PUBLIC ktv_support_${folder})
  endforeach()
endfunction()

# Tests: the suites of one folder, tests/<folder>/test_<name>.cpp, are linked
# into one program, test_<folder>, with the folder's other .cpp files (its
# own helpers); each file stays the ctest test <name>, which runs that
# program with --ktv_suite=<name> (tests/main/SuiteMain.cpp), so every file
# still runs in a process of its own. Names ending in _fuzz, _property or
# _concurrency, and every suite of the window folders, are the suites that
# the ASan+UBSan build runs; _concurrency ones also run under TSan. Suites in
# the window folders need the window layer.
function(ktv_tests)
  find_package(GTest REQUIRED)
  ktv_support_libraries()
  add_library(ktv_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/main/SuiteMain.cpp)
  ktv_test_code(ktv_test_main)
  target_link_libraries(ktv_test_main PUBLIC GTest::gtest)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_*.cpp)
  set(folders "")
  foreach(file ${tests})
    ktv_suite_folder(${file} folder)
    ktv_suite_wanted(${file} wanted)
    if(wanted)
      list(APPEND folders ${folder})
      list(APPEND files_${folder} ${file})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    ktv_suite_program(${folder} "${files_${folder}}")
  endforeach()
  # The most costly suite starts first, so a parallel run does not end on it alone.
  if(TEST soak)
    # The short soak takes all its steps however loaded the machine is (a
    # step can wait out the link's own time-outs); its watchdog bounds a hung
    # step, this only a hung process.
    set_tests_properties(soak PROPERTIES COST 1000 TIMEOUT 1800)
  endif()
  if((NOT KTV_SANITIZE OR KTV_SANITIZE_ALL) AND NOT KTV_TSAN AND NOT FUZZ)
    ktv_layering_test()
    ktv_sources_alone_test()
    ktv_resource_list_tests()
    ktv_script_tests()
    ktv_format_test()
  endif()
endfunction()

# The test folder of a suite file, and its ctest name.
function(ktv_suite_folder file out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${file})
  string(REGEX REPLACE "/.*" "" folder ${rel})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(ktv_suite_name file out)
  get_filename_component(stem ${file} NAME_WE)
  string(REGEX REPLACE "^test_" "" name ${stem})
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# True for the window folders, whose suites need the window layer.
function(ktv_is_window_folder folder out)
  if(folder MATCHES "^(gui|controls|grid|shell|pages|platform_qt|soak)$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Whether the current build runs a suite file.
function(ktv_suite_wanted file out)
  ktv_suite_folder(${file} folder)
  ktv_suite_name(${file} name)
  ktv_is_window_folder(${folder} is_gui)
  set(wanted TRUE)
  # Under ASan+UBSan: the fuzz, property and concurrency suites, and every
  # suite of the window folders (driven by real events, they reach the
  # window layer's memory handling as nothing else does).
  if(KTV_SANITIZE AND NOT KTV_SANITIZE_ALL AND NOT name MATCHES "_(fuzz|property|concurrency)$" AND NOT is_gui)
    set(wanted FALSE)
  endif()
  # The soak drives the whole program, its I/O thread included: a build
  # that keeps the window layer runs it under TSan too.
  if(KTV_TSAN AND NOT name MATCHES "_concurrency$" AND NOT (KTV_TSAN_WINDOWS AND folder STREQUAL "soak"))
    set(wanted FALSE)
  endif()
  if(is_gui AND NOT KTV_GUI)
    set(wanted FALSE)
  endif()
  # The suites on a real X server (tests/x11) run in the normal build and
  # in a sanitized build of every suite.
  if(folder STREQUAL "x11" AND ((KTV_SANITIZE AND NOT KTV_SANITIZE_ALL) OR KTV_TSAN OR NOT KTV_GUI))
    set(wanted FALSE)
  endif()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# ktv_suite_program(<folder> <files>): the program test_<folder> of the
# folder's wanted suite files and a ctest test for each file.
function(ktv_suite_program folder files)
  set(program test_${folder})
  ktv_is_window_folder(${folder} is_gui)
  ktv_built_test_folders(layered)
  if(folder IN_LIST layered)
    set(libs ktv_support_${folder})
  else()
    set(libs ktv_support_all)
  endif()
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  list(FILTER helpers EXCLUDE REGEX "/test_[^/]*\\.cpp$")
  add_executable(${program} ${files} ${helpers})
  ktv_test_code(${program})
  target_link_libraries(${program} PRIVATE ${libs})
  ktv_unity_suites(${program})
  # A folder of one suite with a main of its own (the soak) keeps it.
  list(LENGTH files count)
  set(own_main FALSE)
  if(count EQUAL 1)
    file(STRINGS ${files} mains REGEX "^int main\\(")
    if(mains)
      set(own_main TRUE)
    endif()
  endif()
  if(own_main)
    target_link_libraries(${program} PRIVATE GTest::gtest)
  else()
    target_link_libraries(${program} PRIVATE ktv_test_main)
  endif()
  if(KTV_GUI AND (is_gui OR libs STREQUAL "ktv_support_all"))
    ktv_precompile(${program} qttest)
  endif()
  if(is_gui OR libs STREQUAL "ktv_support_all")
    # The embedded resources register themselves from a static
    # initialiser, so their objects go straight into each program.
    if(TARGET ktv_res)
      target_link_libraries(${program} PRIVATE ktv_res)
    endif()
  endif()
  set(environment "KTV_LOOPBACK_ONLY=1;QT_QPA_PLATFORM=offscreen")
  if(KTV_SANITIZE AND (is_gui OR KTV_SANITIZE_ALL))
    # The font library keeps caches for the life of the process.
    list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan-qt.supp")
  endif()
  if(KTV_TSAN AND is_gui)
    # Qt is not instrumented: its hand-offs between threads are described
    # there. The longest history keeps the stack of a hand-off's other
    # side, which the suppressions are matched against, in a busy run.
    list(APPEND environment "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tsan-qt.supp history_size=7")
  endif()
  # Runs of the program outside ctest (the fuzz seed step of scripts/test.sh)
  # take the same environment from here: one NAME=value a line.
  list(JOIN environment "\n" lines)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/suite-env/${program} CONTENT "${lines}\n" @ONLY)
  foreach(file ${files})
    ktv_suite_name(${file} name)
    if(name IN_LIST KTV_RES_SOURCE_SUITES AND TARGET ktv_res_sources)
      target_link_libraries(${program} PRIVATE ktv_res ktv_res_sources)
    endif()
    if(own_main)
      add_test(NAME ${name} COMMAND ${program})
    else()
      add_test(NAME ${name} COMMAND ${program} --ktv_suite=${name})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
    set_property(GLOBAL PROPERTY KTV_SUITE_PROGRAM_${name} ${program})
  endforeach()
endfunction()

# ktv_suite_depends(<suite> <target>): the program of the suite <suite>
# needs <target> built first (a program it starts).
function(ktv_suite_depends suite target)
  get_property(program GLOBAL PROPERTY KTV_SUITE_PROGRAM_${suite})
  if(program AND TARGET ${target})
    add_dependencies(${program} ${target})
  endif()
endfunction()

# The scripts' own suites: tests/scripts/test_<name>.sh, run with the source
# tree as their argument, become the ctest test <name>.
function(ktv_script_tests)
  file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/test_*.sh)
  foreach(script ${scripts})
    get_filename_component(stem ${script} NAME_WE)
    string(REGEX REPLACE "^test_" "" name ${stem})
    add_test(NAME ${name} COMMAND bash ${script} ${CMAKE_SOURCE_DIR})
  endforeach()
endfunction()

# `format`: every source is formatted by .clang-format (when clang-format is
# installed; scripts/setup.sh installs it).
function(ktv_format_test)
  find_program(KTV_CLANG_FORMAT NAMES clang-format clang-format-14)
  if(NOT KTV_CLANG_FORMAT)
    message(STATUS "clang-format not found: the format test is left out")
    return()
  endif()
  add_test(NAME format COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DCLANG_FORMAT=${KTV_CLANG_FORMAT}
                                -P ${CMAKE_SOURCE_DIR}/cmake/CheckFormat.cmake)
endfunction()

# `resources_listed`: every JSON file under res/ is listed by a res/*.qrc;
# `resources_listed_planted` proves the check names an unlisted one.
function(ktv_resource_list_tests)
  set(check ${CMAKE_SOURCE_DIR}/cmake/CheckResourceLists.cmake)
  add_test(NAME resources_listed COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${check})
  add_test(NAME resources_listed_planted
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/tests/rescompile/planted -P ${check})
  set_tests_properties(resources_listed_planted PROPERTIES
    PASS_REGULAR_EXPRESSION "res/dialogs/unlisted.json: no res/\\*.qrc lists it.*resources: 1 JSON files not listed")
endfunction()

# The `sources_alone` test: every source compiled in a batch also compiles
# on its own (cmake/CheckSourcesAlone.cmake), which the batches would hide.
function(ktv_sources_alone_test)
  if(NOT KTV_UNITY)
    return()  # every source is compiled on its own already
  endif()
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  list(JOIN KTV_PCH_STD "," outside)
  add_test(NAME sources_alone
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DJOBS=${cores} -DOUTSIDE_HEADERS=${outside}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckSourcesAlone.cmake)
  # Costly: it starts first, beside the soak.
  set_tests_properties(sources_alone PROPERTIES COST 900 TIMEOUT 1800
    SKIP_REGULAR_EXPRESSION "sources alone: skipped")
endfunction()

# Writes the layer table and adds the `layering` test, which fails when any
# file includes from a layer it may not use, and `layering_planted`, which
# proves the check finds a planted upward include.
function(ktv_layering_test)
  ktv_all_folder_libraries(libs)
  set(table "# written by cmake/KtvTargets.cmake: what each layer may include\n")
  foreach(lib ${libs})
    get_property(folder TARGET ${lib} PROPERTY KTV_FOLDER)
    ktv_layer_closure(${lib} allowed)
    string(REPLACE ";" "," allowed "${allowed}")
    string(APPEND table "library ${lib} ${folder} ${allowed}\n")
  endforeach()
  ktv_built_test_folders(folders)
  foreach(folder ${folders})
    ktv_test_folder_named_libs(${folder} names)
    ktv_test_folder_closure(${folder} allowed)
    string(REPLACE ";" "," names "${names}")
    string(REPLACE ";" "," allowed "${allowed}")
    string(APPEND table "tests ${folder} ${names} ${allowed}\n")
  endforeach()
  foreach(entry ${KTV_SUPPORT_PREFIXES})
    ktv_pair(${entry} prefix folder)
    string(APPEND table "support ${prefix} ${folder}\n")
  endforeach()
  get_property(programs GLOBAL PROPERTY KTV_PROGRAMS)
  foreach(program ${programs})
    ktv_pair(${program} target folder)
    get_property(deps TARGET ${target} PROPERTY KTV_DEPS)
    set(allowed "")
    foreach(dep ${deps})
      ktv_layer_closure(${dep} closure)
      list(APPEND allowed ${closure})
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    string(REPLACE ";" "," allowed "${allowed}")
    string(APPEND table "program ${target} ${folder} ${allowed}\n")
  endforeach()
  file(WRITE ${KTV_LAYERS_FILE} "${table}")
  add_test(NAME layering
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYERS=${KTV_LAYERS_FILE}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  add_test(NAME layering_planted
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/tests/layering/planted -DLAYERS=${KTV_LAYERS_FILE}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  # The planted tree holds one upward include in each kind of file, a
  # relative path out of a folder and the suites' access to the link view
  # defined in the program; the check must name each and fail.
  set_tests_properties(layering_planted PROPERTIES
    PASS_REGULAR_EXPRESSION "model/Planted.cpp: includes \"link/LinkView.h\" of link.*model/Planted.cpp: includes \"../link/LinkGlobals.h\", a relative path out of its folder into link/.*model/Planted.cpp: names CLinkViewTestAccess.*tests/model/Planted.cpp: includes \"support/LinkTestUtil.h\" of tests/link.*layering: 4 includes or names their layers may not make")
endfunction()

# Benchmarks: bench/bench_<name>.cpp, each an executable. With
# KTV_BENCH_SMOKE (CI's full run sets it) ctest runs each once briefly, so a
# broken benchmark is noticed (label "bench"); the everyday test run leaves
# them out, as several start the program many times over.
function(ktv_benchmarks)
  find_package(benchmark REQUIRED)
  ktv_test_libraries(libs)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_*.cpp)
  foreach(file ${benches})
    get_filename_component(stem ${file} NAME_WE)
    add_executable(${stem} ${file})
    target_include_directories(${stem} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${stem} PRIVATE ${libs} benchmark::benchmark)
    if(stem IN_LIST KTV_RES_SOURCE_SUITES AND TARGET ktv_res_sources)
      target_link_libraries(${stem} PRIVATE ktv_res_sources)
    endif()
    if(KTV_BENCH_SMOKE)
      add_test(NAME ${stem} COMMAND ${stem} --benchmark_min_time=0.01)
      set_tests_properties(${stem} PROPERTIES LABELS bench
        ENVIRONMENT "KTV_LOOPBACK_ONLY=1;QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    endif()
  endforeach()
endfunction()

# libFuzzer targets: fuzz/fuzz_<name>.cpp (clang only).
function(ktv_fuzzers)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
  foreach(file ${fuzzers})
    get_filename_component(stem ${file} NAME_WE)
    add_executable(${stem} ${file})
    target_link_libraries(${stem} PRIVATE link model protocol platform devsim_lib)
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
  endforeach()
  # The parser's target runs the same checked driver as the parser's fuzz suite.
  if(TARGET fuzz_parser)
    target_sources(fuzz_parser PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/LinkParserFuzz.cpp)
    target_include_directories(fuzz_parser PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  endif()
  # The compiled resource script's reader is plain C++ over Qt's geometry
  # types: its target builds that one file of the window layer.
  if(TARGET fuzz_compiled_script)
    find_package(Qt6 REQUIRED COMPONENTS Core)
    target_sources(fuzz_compiled_script PRIVATE ${CMAKE_SOURCE_DIR}/platform/qt/CompiledScript.cpp)
    target_include_directories(fuzz_compiled_script PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(fuzz_compiled_script PRIVATE Qt6::Core)
  endif()
endfunction()
