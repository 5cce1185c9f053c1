# Run after a test executable is linked (cmake -P): lists its GoogleTest suites and writes one
# CTest test per suite into the CTest file, each running "<suite>.*" in one process. A test
# process with its engine and GL start costs far more CPU than most single tests, so a suite
# shares one. With PER_TEST each test is one CTest test instead (slow tests that should run
# side by side), stopped after CTest's --timeout unless TEST_PROPERTIES say otherwise.
# Input (from the configuration file named by CONFIG): TEST_COMMAND (wrapper and executable),
# TEST_DIR (working folder), TEST_PROPERTIES (CTest properties of every test), TIMEOUT_BASE,
# TIMEOUT_PER_TEST and TIMEOUT_MAX (seconds), PER_TEST (true or false), CTEST_FILE (output).
include(${CONFIG})
execute_process(COMMAND ${TEST_COMMAND} --gtest_list_tests
  WORKING_DIRECTORY ${TEST_DIR} TIMEOUT 60
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_COMMAND} failed (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)" AND suite)
    set(test "${CMAKE_MATCH_1}")
    # Disabled tests stay out, as GoogleTest leaves them out of a plain run.
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      if(NOT DEFINED count_${suite})
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
        set(tests_${suite} "")
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
      list(APPEND tests_${suite} "${test}")
    endif()
  endif()
endforeach()

set(command "")
foreach(word IN LISTS TEST_COMMAND)
  string(APPEND command " [==[${word}]==]")
endforeach()
set(properties "")
foreach(word IN LISTS TEST_PROPERTIES)
  string(APPEND properties " [==[${word}]==]")
endforeach()
set(script "")
foreach(suite IN LISTS suites)
  if(PER_TEST)
    foreach(test IN LISTS tests_${suite})
      string(APPEND script "add_test([==[${suite}.${test}]==]${command} [==[--gtest_filter=${suite}.${test}]==])\n")
      string(APPEND script "set_tests_properties([==[${suite}.${test}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_DIR}]==]"
        "${properties})\n")
    endforeach()
    continue()
  endif()
  math(EXPR timeout "${TIMEOUT_BASE} + ${TIMEOUT_PER_TEST} * (${count_${suite}} - 1)")
  if(timeout GREATER TIMEOUT_MAX)
    set(timeout ${TIMEOUT_MAX})
  endif()
  string(APPEND script "add_test([==[${suite}]==]${command} [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_DIR}]==]"
    " TIMEOUT ${timeout}${properties})\n")
endforeach()
file(WRITE ${CTEST_FILE} "${script}")
