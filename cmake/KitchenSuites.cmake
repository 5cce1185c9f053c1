# Run after a test executable is linked (cmake -P): lists its GoogleTest suites and writes one
# CTest test per suite into the CTest file, each running "<suite>.*" in one process. A test
# process with its engine and GL start costs far more CPU than most single tests, so a suite
# shares one. Input (from the configuration file named by CONFIG): TEST_COMMAND (wrapper and
# executable), TEST_DIR (working folder), TEST_PROPERTIES (CTest properties of every suite),
# TIMEOUT_BASE, TIMEOUT_PER_TEST and TIMEOUT_MAX (seconds), CTEST_FILE (output).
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
    # Disabled tests stay out, as GoogleTest leaves them out of a plain run.
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      if(NOT DEFINED count_${suite})
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  math(EXPR timeout "${TIMEOUT_BASE} + ${TIMEOUT_PER_TEST} * (${count_${suite}} - 1)")
  if(timeout GREATER TIMEOUT_MAX)
    set(timeout ${TIMEOUT_MAX})
  endif()
  set(command "")
  foreach(word IN LISTS TEST_COMMAND)
    string(APPEND command " [==[${word}]==]")
  endforeach()
  string(APPEND script "add_test([==[${suite}]==]${command} [==[--gtest_filter=${suite}.*]==])\n")
  set(properties "")
  foreach(word IN LISTS TEST_PROPERTIES)
    string(APPEND properties " [==[${word}]==]")
  endforeach()
  string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_DIR}]==]"
    " TIMEOUT ${timeout}${properties})\n")
endforeach()
file(WRITE ${CTEST_FILE} "${script}")
