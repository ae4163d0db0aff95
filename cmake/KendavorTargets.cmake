# Helpers that keep each folder's CMakeLists.txt to a few lines.
#
# kd_library(NAME [TOOLKIT] [LINK lib...])
#   A static library of every .cpp/.c file in the calling folder (not its
#   subfolders). TOOLKIT libraries see the toolkit and share its precompiled
#   header; the others must never include toolkit headers.
#
# kd_test_suite(NAME [GUI] [OWN_DISPLAY] [NO_UNITY] [LINK lib...]
#               [PROPERTIES prop value...] [SINGLE suite...])
#   One test program of every *_test.cpp in the calling folder, labelled
#   with NAME. GUI suites start a toolkit application first, and are
#   registered with CTest one entry per test suite (Suite.*): one process
#   runs all tests of a suite, since starting and ending the toolkit costs
#   more than many of the tests; each test finds the program as a process
#   of its own would (tests/support/gui_test_reset.h). The suites named
#   after SINGLE and every suite of a program without GUI are registered
#   test by test.
#   NO_UNITY compiles the program's files one by one even when
#   KD_UNITY_BUILD batches them (files whose helpers still share names).
#   OWN_DISPLAY runs each entry on an X server of its own
#   (scripts/own-display), for tests that read the screen or the clipboard
#   while others run in parallel. PROPERTIES are given to each entry
#   (beside its label). It joins the group target kd_tests; a suite
#   without GUI joins kd_plain_tests too and is listed in
#   plain_test_suites.txt of the build folder.
#
# kd_benchmark(NAME [LINK lib...])
#   One Google Benchmark program of every .cpp in the calling folder (the
#   library supplies main() unless a file defines its own). It joins the
#   group target kd_benchmarks.
#
# The build has three groups, each a target of its own: kd_program (the
# program, the helper programs it starts and its resources), kd_tests and
# kd_benchmarks. The options KD_BUILD_TESTS and KD_BUILD_BENCH leave a group
# out of the build; `cmake --build` alone builds every group configured.

add_custom_target(kd_program)
if(KD_BUILD_TESTS)
  add_custom_target(kd_tests)
  add_dependencies(kd_tests kd_program)
  # The suites that need no display (a sanitizer run of CI builds these).
  add_custom_target(kd_plain_tests)
endif()
if(KD_BUILD_BENCH)
  add_custom_target(kd_benchmarks)
endif()

# Adds `target` to the program group (scripts/run builds only this group).
function(kd_program_part target)
  add_dependencies(kd_program ${target})
endfunction()

# The toolkit's precompiled header, built once and reused by every toolkit
# library so that a 2-core machine parses <wx/wx.h> once.
add_library(kd_wx_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/wx_pch.cpp)
target_link_libraries(kd_wx_pch PUBLIC kd_wx)
target_precompile_headers(kd_wx_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/wx_pch.h)

# Compiles `target` with the precompiled header of `pch` (a later call
# replaces an earlier one).
function(kd_reuse_pch target pch)
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${pch})
  add_dependencies(${target} ${pch})
endfunction()

function(kd_use_wx_pch target)
  target_link_libraries(${target} PUBLIC kd_wx)
  get_target_property(is_test_code ${target} KD_TEST_CODE)
  if(is_test_code)
    kd_reuse_pch(${target} kd_test_gui_pch)
  else()
    kd_reuse_pch(${target} kd_wx_pch)
  endif()
endfunction()

# Test code (suites, their fixtures and mains) is compiled without
# optimisation: it only calls the libraries, which keep theirs, and a test
# file then compiles in about a third of the time. Toolkit-facing test code
# shares a precompiled header of the toolkit and the test framework, built
# with the same options (the compiler refuses a header built with other
# optimisation). Test code without the toolkit has none: parsing the test
# framework alone takes less time than building and loading its header.
# The toolkit's thread and large-file settings are given to all test code,
# linked to the toolkit or not: they change the system headers, and a
# precompiled header serves only files compiled with the same ones.
set(KD_TEST_COMPILE_OPTIONS -O0 -pthread)
set(KD_TEST_DEFINITIONS _FILE_OFFSET_BITS=64)
# The checked build tells its tests so (tests/support/checked_build.h):
# waits on the real program and rounds of repeated work are sized by it.
if(KD_SANITIZE)
  list(APPEND KD_TEST_DEFINITIONS KD_CHECKED_BUILD)
endif()
if(KD_BUILD_TESTS)
  add_library(kd_test_gui_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/wx_pch.cpp)
  target_link_libraries(kd_test_gui_pch PUBLIC kd_wx GTest::gtest GTest::gmock)
  target_compile_options(kd_test_gui_pch PRIVATE ${KD_TEST_COMPILE_OPTIONS})
  target_precompile_headers(kd_test_gui_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/wx_pch.h
                            ${PROJECT_SOURCE_DIR}/cmake/test_pch.h)
endif()

# Sets `out` to TRUE when linking the targets `ARGN` brings in the toolkit
# (kd_wx, directly or through the libraries they link), else FALSE.
function(kd_links_toolkit out)
  set(queue ${ARGN})
  set(seen "")
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib STREQUAL "kd_wx")
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Marks `target` as test code: unoptimised (kd_use_wx_pch then gives it
# the toolkit and test framework's precompiled header).
function(kd_test_code target)
  set_target_properties(${target} PROPERTIES KD_TEST_CODE TRUE)
  target_compile_options(${target} PRIVATE ${KD_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${target} PRIVATE ${KD_TEST_DEFINITIONS})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
endfunction()

# Test programs, the stand-in server and the PDF converter compile their
# files in batches (KD_UNITY_BUILD): each batch is one translation unit that
# includes several files of one folder, so the test framework, the toolkit,
# the HTTP library and the standard headers they share are parsed and
# instantiated once per batch instead of once per file. Files of one batch
# share a scope: helpers in anonymous namespaces need names of their own.
# The product libraries are not batched: test programs link single members
# of them beside bridge doubles (tests/support), and a member holding a
# whole batch would bring in the real bridges, and the code they call, as
# well.
set(KD_UNITY_BATCH_SIZE 8)
function(kd_unity_batches target)
  if(KD_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KD_UNITY_BATCH_SIZE})
    # GCC takes a batched file for a header and warns on every test whose
    # fixture sits in an anonymous namespace; in a batch that is harmless.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# The fuzz build (KD_BUILD_FUZZ) compiles only the product sources that its
# targets take from the libraries: the ones listed in
# tests/fuzz/reached_sources.txt (`scripts/fuzz --reach` lists them again).
# The targets link archives, which give a program only the members it
# calls, so leaving the other sources out changes no target; each library
# keeps its own settings for the sources it keeps. A library none of whose
# sources is reached is an empty archive that links nothing. Every other
# program of a fuzz build is left unbuildable: scripts/fuzz builds only
# the targets. KD_FUZZ_ALL_SOURCES compiles everything, for the listing.
option(KD_FUZZ_ALL_SOURCES "In a fuzz build, compile every source of the libraries" OFF)
if(KD_BUILD_FUZZ AND NOT KD_FUZZ_ALL_SOURCES)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tests/fuzz/reached_sources.txt KD_FUZZ_REACHED REGEX "^[^#]")
  list(TRANSFORM KD_FUZZ_REACHED PREPEND ${PROJECT_SOURCE_DIR}/)
  foreach(source IN LISTS KD_FUZZ_REACHED)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "tests/fuzz/reached_sources.txt lists ${source}, which is gone: "
                          "scripts/fuzz --reach lists the reached sources again")
    endif()
  endforeach()
  set(KD_FUZZ_UNREACHED_SOURCE ${PROJECT_BINARY_DIR}/fuzz_unreached.cpp)
  file(WRITE ${KD_FUZZ_UNREACHED_SOURCE}
       "// The one source of a library that no fuzz target takes anything from.\n")
endif()

function(kd_library name)
  cmake_parse_arguments(ARG "TOOLKIT" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(DEFINED KD_FUZZ_UNREACHED_SOURCE)
    set(all_sources ${sources})
    set(sources "")
    foreach(source IN LISTS all_sources)
      if(source IN_LIST KD_FUZZ_REACHED)
        list(APPEND sources ${source})
      endif()
    endforeach()
    if(NOT sources)
      add_library(${name} STATIC ${KD_FUZZ_UNREACHED_SOURCE})
      target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
      return()
    endif()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  if(ARG_TOOLKIT)
    kd_use_wx_pch(${name})
  endif()
endfunction()

function(kd_test_suite name)
  cmake_parse_arguments(ARG "GUI;OWN_DISPLAY;NO_UNITY" "" "LINK;PROPERTIES;SINGLE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${sources})
  kd_test_code(${name})
  if(NOT ARG_NO_UNITY)
    kd_unity_batches(${name})
  endif()
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE kd_test_gui_main)
    kd_use_wx_pch(${name})
  else()
    target_link_libraries(${name} PRIVATE kd_test_main)
    add_dependencies(kd_plain_tests ${name})
    set_property(GLOBAL APPEND PROPERTY KD_PLAIN_TEST_SUITES ${name})
    # A suite without a display that still links the toolkit compiles with
    # the toolkit's definitions, so it can share the precompiled header of
    # the toolkit and the test framework (about a quarter off each batch).
    kd_links_toolkit(links_toolkit ${ARG_LINK})
    if(links_toolkit)
      kd_use_wx_pch(${name})
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KD_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KD_BUILD_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(kd_tests ${name})
  # The test runner puts the emulator before the program, for listing and
  # for each test: the check that the program ran to its end, an X server of
  # its own, and in the sanitizer build the judge of leaks (ours fail the
  # test, the toolkit's own do not).
  set(launcher ${PROJECT_SOURCE_DIR}/scripts/whole-run)
  if(ARG_OWN_DISPLAY)
    list(APPEND launcher ${PROJECT_SOURCE_DIR}/scripts/own-display)
  endif()
  if(KD_SANITIZE)
    list(APPEND launcher ${PROJECT_SOURCE_DIR}/scripts/leak-check)
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  # Discovery at test time keeps the build from running GUI programs.
  if(ARG_GUI)
    kd_discover_suite_tests(${name} SINGLE ${ARG_SINGLE} PROPERTIES LABELS ${name} ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${name} ${ARG_PROPERTIES})
  endif()
endfunction()

# Registers the GUI test program `target` with CTest one entry per test
# suite (cmake/KendavorSuiteTests.cmake), listed when CTest starts, as
# gtest_discover_tests' PRE_TEST mode does; the suites named after SINGLE
# one entry per test.
function(kd_discover_suite_tests target)
  cmake_parse_arguments(ARG "" "" "SINGLE;PROPERTIES" ${ARGN})
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(script "${PROJECT_SOURCE_DIR}/cmake/KendavorSuiteTests.cmake")
  set(quoted_properties "")
  foreach(arg IN LISTS ARG_PROPERTIES)
    string(APPEND quoted_properties " [==[${arg}]==]")
  endforeach()
  string(CONCAT content
    "set(program [==[$<TARGET_FILE:${target}>]==])\n"
    "set(tests [==[${base}_tests.cmake]==])\n"
    "if(NOT EXISTS \"\${program}\")\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "  return()\n"
    "endif()\n"
    "if(NOT EXISTS \"\${tests}\" OR NOT \"\${tests}\" IS_NEWER_THAN \"\${program}\"\n"
    "   OR NOT \"\${tests}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\"\n"
    "   OR NOT \"\${tests}\" IS_NEWER_THAN [==[${script}]==])\n"
    "  include([==[${script}]==])\n"
    "  kd_suite_tests_write(EXECUTABLE \"\${program}\" CTEST_FILE \"\${tests}\"\n"
    "    WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==] DISCOVERY_TIMEOUT 60\n"
    "    EXECUTOR [==[${emulator}]==]\n"
    "    SINGLE [==[${ARG_SINGLE}]==]\n"
    "    PROPERTIES${quoted_properties})\n"
    "endif()\n"
    "include(\"\${tests}\")\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

function(kd_benchmark name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark_main)
  add_dependencies(kd_benchmarks ${name})
endfunction()
