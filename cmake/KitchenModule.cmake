# kitchen_library(NAME DIR ...): a static library from every .cpp below DIR.
# New source files are picked up at the next build without touching CMake.
function(kitchen_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${KITCHEN_WARNINGS})
endfunction()

# kitchen_test(NAME DIR LIBS...): one GoogleTest binary from every *.cpp below DIR.
function(kitchen_test name dir)
  kitchen_test_dirs(${name} DIRS ${dir} LIBS ${ARGN})
endfunction()

# kitchen_test_dirs(NAME DIRS d1 d2 ... LIBS l1 l2 ... [ENV VAR=value ...]
#                   [PROPERTIES name value ...] [PER_TEST] [CONTENT]): the same over several
# folders, with extra environment and CTest properties for the tests; CONTENT for tests that
# read the built content, which is then built before them. Each GoogleTest suite is one CTest
# test (one process for its tests; see KitchenSuites.cmake), stopped after 300 s plus 30 s
# for each test beyond its first (at most 1200 s); PER_TEST makes each test one CTest test
# instead (slow tests that should run side by side), stopped after CTest's --timeout. A test
# that skips fails its process (kitchen_test_main), so CTest never counts one as passed.
function(kitchen_test_dirs name)
  cmake_parse_arguments(ARG "PER_TEST;CONTENT" "" "DIRS;LIBS;ENV;PROPERTIES" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${KITCHEN_WARNINGS})
  # kitchen_test_main: a test that skips fails the run unless tests/skip_allow.txt names it.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock kitchen_test_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_CONTENT)
    add_dependencies(${name} content)
  endif()
  # The test environment goes into the command, through an env wrapper.
  set(wrapper ${CMAKE_COMMAND} -E env KITCHEN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data
    KITCHEN_RESOURCES=${CMAKE_BINARY_DIR}/Resources ${KITCHEN_TEST_ENV} ${ARG_ENV})
  if(ARG_PER_TEST)
    set(per_test TRUE)
  else()
    set(per_test FALSE)
  endif()
  set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_config.cmake)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  string(REPLACE ";" " " wrapper_words "${wrapper}")
  file(GENERATE OUTPUT ${config} CONTENT
"set(TEST_COMMAND ${wrapper_words} $<TARGET_FILE:${name}>)
set(TEST_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(TEST_PROPERTIES ${ARG_PROPERTIES})
set(TIMEOUT_BASE 300)
set(TIMEOUT_PER_TEST 30)
set(TIMEOUT_MAX 1200)
set(PER_TEST ${per_test})
set(CTEST_FILE [==[${ctest_file}]==])
")
  # The list is written after each link; a changed configuration or script relinks.
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${config} ${CMAKE_SOURCE_DIR}/cmake/KitchenSuites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D CONFIG=${config} -P ${CMAKE_SOURCE_DIR}/cmake/KitchenSuites.cmake
    BYPRODUCTS ${ctest_file} VERBATIM)
  # A program left unbuilt stands as one failing test, with the program's labels, so that a
  # run that leaves those labels out does not count it.
  cmake_parse_arguments(ARG_PROPERTY "" "LABELS" "" ${ARG_PROPERTIES})
  set(placeholder_labels "")
  if(ARG_PROPERTY_LABELS)
    set(placeholder_labels "\n  set_tests_properties(${name}_NOT_BUILT PROPERTIES LABELS [==[${ARG_PROPERTY_LABELS}]==])")
  endif()
  file(WRITE ${include_file}
"if(EXISTS [==[${ctest_file}]==])
  include([==[${ctest_file}]==])
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)${placeholder_labels}
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
