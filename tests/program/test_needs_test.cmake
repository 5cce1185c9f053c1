# The check of what the tests need (cmake/KitchenTestNeeds.cmake) names each missing package:
# with no FFmpeg to be found (pkg-config pointed at an empty folder) and Python 3 hidden it
# stops and names all five; with FFmpeg found it names Python 3 alone.
# Run with -D SCRIPT=<KitchenTestNeeds.cmake> -D WORK=<scratch folder>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/no-pkgconfig)
file(WRITE ${WORK}/probe.cmake "include([==[${SCRIPT}]==])\nkitchen_check_test_needs()\n")

function(probe label expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN} ${CMAKE_COMMAND} -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
    -P ${WORK}/probe.cmake RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  if(result EQUAL 0)
    message(FATAL_ERROR "${label}: the check passed: ${out}")
  endif()
  if(NOT out MATCHES "packages that are missing: ${expected}\\.")
    message(FATAL_ERROR "${label}: expected \"${expected}\" named, got: ${out}")
  endif()
endfunction()

probe("no FFmpeg, no Python" "libavcodec-dev libavformat-dev libswscale-dev libavutil-dev python3"
  PKG_CONFIG_LIBDIR=${WORK}/no-pkgconfig PKG_CONFIG_PATH=)
probe("no Python" "python3")
