# The suite registration (cmake/KitchenSuites.cmake) over a made-up GoogleTest listing: one
# CTest test per suite with tests, disabled tests and suites left out, typed and
# parameterised suites by their full names, limits by size, properties on every suite; with
# PER_TEST one CTest test per test, by its full name.
# Run with -D SCRIPT=<KitchenSuites.cmake> -D WORK=<scratch folder>.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/listing.txt
"Running main() from gtest_main.cc
ActionsTest.
  MovesBy
  DISABLED_Old
DISABLED_Whole.
  Any
Typed/0.  # TypeParam = int
  Works
Param/Inst.
  Case/0  # GetParam() = 1
  Case/1  # GetParam() = 2
  Case/2  # GetParam() = 3
Empty.
  DISABLED_Only
")
file(WRITE ${WORK}/config.cmake
"set(TEST_COMMAND sh -c [==[cat '${WORK}/listing.txt']==])
set(TEST_DIR [==[${WORK}]==])
set(TEST_PROPERTIES LABELS backend FIXTURES_REQUIRED backend)
set(TIMEOUT_BASE 300)
set(TIMEOUT_PER_TEST 30)
set(TIMEOUT_MAX 340)
set(CTEST_FILE [==[${WORK}/suites.cmake]==])
")
execute_process(COMMAND ${CMAKE_COMMAND} -D CONFIG=${WORK}/config.cmake -P ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the registration failed: ${result}")
endif()

# Read back what it registered, with stand-ins for add_test and set_tests_properties.
set(names "")
macro(add_test name)
  list(APPEND names "${name}")
  set(args_${name} "${ARGN}")
endmacro()
macro(set_tests_properties name)
  set(props_${name} "${ARGN}")
endmacro()
include(${WORK}/suites.cmake)

if(NOT names STREQUAL "ActionsTest;Typed/0;Param/Inst")
  message(FATAL_ERROR "suites registered: '${names}'")
endif()
foreach(case "ActionsTest|300" "Typed/0|300" "Param/Inst|340")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 suite)
  list(GET case 1 timeout)
  list(GET args_${suite} -1 filter)
  if(NOT filter STREQUAL "--gtest_filter=${suite}.*")
    message(FATAL_ERROR "${suite} runs with '${filter}'")
  endif()
  if(NOT props_${suite} STREQUAL "PROPERTIES;WORKING_DIRECTORY;${WORK};TIMEOUT;${timeout};LABELS;backend;FIXTURES_REQUIRED;backend")
    message(FATAL_ERROR "${suite} has the properties '${props_${suite}}'")
  endif()
endforeach()

# One test a CTest test: full names, their own filters, the properties without a limit.
file(APPEND ${WORK}/config.cmake "set(PER_TEST TRUE)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -D CONFIG=${WORK}/config.cmake -P ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the registration per test failed: ${result}")
endif()
set(names "")
include(${WORK}/suites.cmake)
if(NOT names STREQUAL "ActionsTest.MovesBy;Typed/0.Works;Param/Inst.Case/0;Param/Inst.Case/1;Param/Inst.Case/2")
  message(FATAL_ERROR "tests registered: '${names}'")
endif()
list(GET args_Param/Inst.Case/1 -1 filter)
if(NOT filter STREQUAL "--gtest_filter=Param/Inst.Case/1")
  message(FATAL_ERROR "Param/Inst.Case/1 runs with '${filter}'")
endif()
if(NOT props_Param/Inst.Case/1 STREQUAL "PROPERTIES;WORKING_DIRECTORY;${WORK};LABELS;backend;FIXTURES_REQUIRED;backend")
  message(FATAL_ERROR "Param/Inst.Case/1 has the properties '${props_Param/Inst.Case/1}'")
endif()

# A listing that fails stops the build with its output.
file(WRITE ${WORK}/config.cmake "set(TEST_COMMAND sh -c [==[echo broken && false]==])\nset(TEST_DIR [==[${WORK}]==])\n")
execute_process(COMMAND ${CMAKE_COMMAND} -D CONFIG=${WORK}/config.cmake -P ${SCRIPT}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "broken")
  message(FATAL_ERROR "a failed listing was accepted (${result}): ${err}")
endif()
