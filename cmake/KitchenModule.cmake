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
#                   [PROPERTIES name value ...]): the same over several folders, with extra
# environment and CTest properties for the tests.
function(kitchen_test_dirs name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;ENV;PROPERTIES" ${ARGN})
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
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # The test environment goes through an env wrapper: a list-valued ENVIRONMENT property
  # does not survive gtest_discover_tests (only its first entry arrives).
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env
    KITCHEN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data KITCHEN_RESOURCES=${CMAKE_BINARY_DIR}/Resources
    ${KITCHEN_TEST_ENV} ${ARG_ENV})
  if(ARG_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
