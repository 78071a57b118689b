# Helpers that turn the folder layout into targets, so adding a source or a
# test file never needs an edit here.

set(KTV_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/ktv_empty.cpp)
file(WRITE ${KTV_EMPTY_SOURCE} "// placeholder for a folder with no sources yet\n")

# ktv_folder_library(<target> <folder> <deps...>): every .cpp directly in the folder.
function(ktv_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(NOT sources)
    set(sources ${KTV_EMPTY_SOURCE})
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# The Qt resource file of res/ (our own resource script), when present.
function(ktv_resources)
  file(GLOB qrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*.qrc)
  if(qrc)
    add_library(ktv_res OBJECT ${qrc})
    target_link_libraries(ktv_res PUBLIC Qt6::Core)
  else()
    add_library(ktv_res INTERFACE)
  endif()
endfunction()

# Which libraries a test binary may link in the current build.
function(ktv_test_libraries out)
  set(libs devsim_lib link model platform)
  if(KTV_GUI)
    list(PREPEND libs shell pages grid controls platform_qt)
    list(APPEND libs ktv_res)
  endif()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Tests: tests/<folder>/test_<name>.cpp becomes the executable test_<name> and
# the ctest test <name>. Names ending in _fuzz, _property or _concurrency are
# the suites that the ASan+UBSan build runs; _concurrency ones also run under
# TSan. Suites in tests/gui/ need the window layer.
function(ktv_tests)
  find_package(GTest REQUIRED)
  ktv_test_libraries(libs)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_*.cpp)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(ktv_test_support STATIC ${KTV_EMPTY_SOURCE} ${support})
  target_include_directories(ktv_test_support PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(ktv_test_support PUBLIC ${libs} GTest::gtest GTest::gmock)
  foreach(file ${tests})
    get_filename_component(stem ${file} NAME_WE)
    string(REGEX REPLACE "^test_" "" name ${stem})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${file})
    set(is_gui FALSE)
    if(rel MATCHES "^(gui|controls|grid|shell|pages|platform_qt)/")
      set(is_gui TRUE)
    endif()
    set(wanted TRUE)
    if(KTV_SANITIZE AND NOT name MATCHES "_(fuzz|property|concurrency)$")
      set(wanted FALSE)
    endif()
    if(KTV_TSAN AND NOT name MATCHES "_concurrency$")
      set(wanted FALSE)
    endif()
    if(is_gui AND NOT KTV_GUI)
      set(wanted FALSE)
    endif()
    if(wanted)
      add_executable(${stem} ${file})
      target_link_libraries(${stem} PRIVATE ktv_test_support GTest::gtest_main)
      if(KTV_GUI)
        # The embedded resources register themselves from a static
        # initialiser, so their objects go straight into each executable.
        target_link_libraries(${stem} PRIVATE ktv_res)
      endif()
      add_test(NAME ${name} COMMAND ${stem})
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "KTV_LOOPBACK_ONLY=1;QT_QPA_PLATFORM=offscreen"
        TIMEOUT 600)
    endif()
  endforeach()
endfunction()

# Benchmarks: bench/bench_<name>.cpp, each an executable; ctest runs each once
# briefly so a broken benchmark is noticed (label "bench").
function(ktv_benchmarks)
  find_package(benchmark REQUIRED)
  ktv_test_libraries(libs)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_*.cpp)
  foreach(file ${benches})
    get_filename_component(stem ${file} NAME_WE)
    add_executable(${stem} ${file})
    target_include_directories(${stem} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${stem} PRIVATE ${libs} benchmark::benchmark)
    add_test(NAME ${stem} COMMAND ${stem} --benchmark_min_time=0.01)
    set_tests_properties(${stem} PROPERTIES LABELS bench
      ENVIRONMENT "KTV_LOOPBACK_ONLY=1;QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endforeach()
endfunction()

# libFuzzer targets: fuzz/fuzz_<name>.cpp (clang only).
function(ktv_fuzzers)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
  foreach(file ${fuzzers})
    get_filename_component(stem ${file} NAME_WE)
    add_executable(${stem} ${file})
    target_link_libraries(${stem} PRIVATE link model platform devsim_lib)
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()
