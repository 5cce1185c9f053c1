# What the tests need beyond the program: FFmpeg's development files (the recorder's and the
# rewarded clip's tests), Python 3 (the content checks, the balance rules, the documentation's
# paths) and the desktop entry's and metadata's validators. Without them those tests would compile
# to nothing or never be registered, unseen: a configuration with tests stops instead, naming the
# Debian packages to install (scripts/setup installs them all).
# tests/program/test_needs_test.cmake runs it alone (cmake -P).
function(kitchen_check_test_needs)
  find_package(PkgConfig REQUIRED)
  set(missing "")
  foreach(module libavcodec libavformat libswscale libavutil)
    pkg_check_modules(KITCHEN_NEED_${module} QUIET ${module})
    if(NOT KITCHEN_NEED_${module}_FOUND)
      list(APPEND missing ${module}-dev)
    endif()
  endforeach()
  # The programs' cache names are those dist/CMakeLists.txt registers the tests with.
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(NOT DESKTOP_FILE_VALIDATE)
    list(APPEND missing desktop-file-utils)
  endif()
  find_program(APPSTREAMCLI appstreamcli)
  if(NOT APPSTREAMCLI)
    list(APPEND missing appstream)
  endif()
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_FOUND)
    list(APPEND missing python3)
  endif()
  if(missing)
    list(JOIN missing " " missing)
    message(FATAL_ERROR "The tests need packages that are missing: ${missing}. Install them "
      "(scripts/setup does), or configure with -DBUILD_TESTING=OFF to build the program alone.")
  endif()
endfunction()
