# kitchen_library(NAME DIR ...): a static library from every .cpp below DIR.
# New source files are picked up at the next build without touching CMake.
function(kitchen_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${KITCHEN_WARNINGS})
endfunction()

# kitchen_test(NAME DIR LIBS...): one GoogleTest binary from every *_test.cpp below DIR.
function(kitchen_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${KITCHEN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KITCHEN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;SDL_AUDIODRIVER=dummy")
endfunction()
