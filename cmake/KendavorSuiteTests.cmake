# Registers a GUI test program's tests with CTest one entry per test suite
# (--gtest_filter=Suite.*), so that one process (and one X server) serves
# every test of a suite: a GUI test process spends more than a second
# starting the toolkit and ending it, more than many tests take themselves.
# Suites named in `single` keep one entry per test.
#
# Read by CTest when it starts (through the directory's TEST_INCLUDE_FILES),
# never by the build: listing runs the test program, and the build must not
# run GUI programs. The list is made again when the program or the include
# file is newer than the last list.
#
# kd_suite_tests_write(
#   EXECUTABLE path  EXECUTOR launcher...  WORKING_DIR dir  CTEST_FILE out
#   DISCOVERY_TIMEOUT seconds  SINGLE suite...  PROPERTIES prop value...)

# A CMake argument list that survives being written into a script.
function(kd_suite_tests_quote out)
  set(quoted "")
  foreach(arg IN LISTS ARGN)
    string(APPEND quoted " [==[${arg}]==]")
  endforeach()
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

# Appends to `script` the add_test and its properties for one entry.
macro(kd_suite_tests_add name filter)
  kd_suite_tests_quote(command ${ARG_EXECUTOR} "${ARG_EXECUTABLE}" "--gtest_filter=${filter}" ${ARGN})
  kd_suite_tests_quote(properties WORKING_DIRECTORY "${ARG_WORKING_DIR}"
                       SKIP_REGULAR_EXPRESSION "${skip}" ${ARG_PROPERTIES})
  string(APPEND script "add_test([==[${name}]==]${command})\n"
                       "set_tests_properties([==[${name}]==] PROPERTIES${properties})\n")
endmacro()

function(kd_suite_tests_write)
  cmake_parse_arguments(ARG "" "EXECUTABLE;WORKING_DIR;CTEST_FILE;DISCOVERY_TIMEOUT"
                        "EXECUTOR;SINGLE;PROPERTIES" ${ARGN})
  execute_process(
    COMMAND ${ARG_EXECUTOR} "${ARG_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKING_DIR}"
    TIMEOUT ${ARG_DISCOVERY_TIMEOUT}
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${output}")
  endif()

  # Suites in the order listed, and each suite's tests (type and value
  # comments dropped; no suite here is typed or parameterised).
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)")
      list(APPEND tests_of_${suite} "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ]+)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(tests_of_${suite} "")
    endif()
  endforeach()

  set(script "")
  foreach(suite IN LISTS suites)
    list(FIND ARG_SINGLE "${suite}" single)
    if(single GREATER -1)
      # A skipped test alone in its process: gtest's own mark says so.
      set(skip "\\[  SKIPPED \\]")
      foreach(test IN LISTS tests_of_${suite})
        kd_suite_tests_add("${suite}.${test}" "${suite}.${test}" --gtest_also_run_disabled_tests)
        if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
          string(APPEND script "set_tests_properties([==[${suite}.${test}]==] PROPERTIES DISABLED TRUE)\n")
        endif()
      endforeach()
    else()
      # A suite counts as skipped only when every test in it skipped and
      # none failed: the GUI test main prints this line then.
      set(skip "kd-test: every test skipped")
      set(enabled "${tests_of_${suite}}")
      list(FILTER enabled EXCLUDE REGEX "^DISABLED_")
      kd_suite_tests_add("${suite}.*" "${suite}.*")
      if(suite MATCHES "^DISABLED_" OR NOT enabled)
        string(APPEND script "set_tests_properties([==[${suite}.*]==] PROPERTIES DISABLED TRUE)\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()
