# The check of what the tests need (cmake/KitchenTestNeeds.cmake) names each missing package:
# with no FFmpeg to be found (pkg-config pointed at an empty folder), no program on the path but
# pkg-config and Python 3 hidden it stops and names all seven; with the rest found it names
# Python 3 alone.
# Run with -D SCRIPT=<KitchenTestNeeds.cmake> -D WORK=<scratch folder>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/no-pkgconfig ${WORK}/bin)
find_program(pkg_config pkg-config REQUIRED)
file(CREATE_LINK ${pkg_config} ${WORK}/bin/pkg-config SYMBOLIC)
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

probe("nothing" "libavcodec-dev libavformat-dev libswscale-dev libavutil-dev desktop-file-utils appstream python3"
  PKG_CONFIG_LIBDIR=${WORK}/no-pkgconfig PKG_CONFIG_PATH= PATH=${WORK}/bin)
probe("no Python" "python3")
