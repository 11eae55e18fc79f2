# Registers a GoogleTest binary with CTest one suite per process: each suite is
# one CTest test named "Suite.*" (parameterised: "Prefix/Suite.*") that runs
# all of its tests in one process. The suites named after ALONE keep one
# process per test ("Suite.Test"), for tests that cannot follow one another
# in a process. The tests are listed whenever CTest runs, so a new test or
# suite needs no configure; the names go to <target>_TESTS as
# gtest_discover_tests gives them.
#
#   rovengal_gtest_suites(<target> [TIMEOUT <seconds>] [ALONE <suite>...])
set(ROVENGAL_GTEST_SUITES_LIST ${CMAKE_CURRENT_LIST_DIR}/gtest_suites_list.cmake)

function(rovengal_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "ALONE")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  string(CONCAT content
         "set(_rovengal_exe [==[$<TARGET_FILE:${target}>]==])\n"
         "set(_rovengal_target [==[${target}]==])\n"
         "set(_rovengal_timeout ${arg_TIMEOUT})\n"
         "set(_rovengal_alone [==[${arg_ALONE}]==])\n"
         "set(_rovengal_workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
         "include([==[${ROVENGAL_GTEST_SUITES_LIST}]==])\n")
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  # Before any other include that reads <target>_TESTS (labels).
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${file} ${includes})
endfunction()
