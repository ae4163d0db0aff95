# Helpers that keep each folder's CMakeLists.txt to a few lines.
#
# kd_library(NAME [TOOLKIT] [LINK lib...])
#   A static library of every .cpp/.c file in the calling folder (not its
#   subfolders). TOOLKIT libraries see the toolkit and share its precompiled
#   header; the others must never include toolkit headers.
#
# kd_test_suite(NAME [GUI] [LINK lib...] [PROPERTIES prop value...])
#   One test program of every *_test.cpp in the calling folder, registered
#   with CTest test by test. GUI suites start a toolkit application first.
#   PROPERTIES are given to each of its tests (beside their label).
#
# kd_benchmark(NAME [LINK lib...])
#   One Google Benchmark program of every .cpp in the calling folder (the
#   library supplies main() unless a file defines its own).

# The toolkit's precompiled header, built once and reused by every toolkit
# library and GUI test so that a 2-core machine parses <wx/wx.h> once.
add_library(kd_wx_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/wx_pch.cpp)
target_link_libraries(kd_wx_pch PUBLIC kd_wx)
target_precompile_headers(kd_wx_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/wx_pch.h)

function(kd_use_wx_pch target)
  target_link_libraries(${target} PUBLIC kd_wx)
  target_precompile_headers(${target} REUSE_FROM kd_wx_pch)
endfunction()

function(kd_library name)
  cmake_parse_arguments(ARG "TOOLKIT" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  if(ARG_TOOLKIT)
    kd_use_wx_pch(${name})
  endif()
endfunction()

function(kd_test_suite name)
  cmake_parse_arguments(ARG "GUI" "" "LINK;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${sources})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE kd_test_gui_main)
    kd_use_wx_pch(${name})
  else()
    target_link_libraries(${name} PRIVATE kd_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KD_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KD_BUILD_DIR="${PROJECT_BINARY_DIR}")
  # Discovery at test time keeps the build from running GUI programs.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${name} ${ARG_PROPERTIES})
endfunction()

function(kd_benchmark name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark_main)
endfunction()
