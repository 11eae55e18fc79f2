# CTest labels for the tests that gtest_discover_tests finds in a binary. Their
# names are known only once the binary has been built and listed, so the labels
# are given when CTest reads the test list: the calls below collect rules into
# a small file that CTest includes after the binary's own list.
#
#   rovengal_label_tests(<target> LABELS <label>...)
#       every test of the binary
#   rovengal_label_tests(<target> RULE <label> <regex> [EXCEPT <regex>])
#       the tests whose full CTest name matches <regex> and not the EXCEPT one;
#       a parameterised test's name goes on with "  # GetParam() = ...", so
#       anchor an end with "( |$)"
#   rovengal_label_tests(<target> SUITES <label> <glob>... [CONTAINING <regex>])
#       every suite (TEST, TEST_F, TEST_P) declared in the sources matching the
#       globs (relative to the current source folder), or only in those that
#       contain <regex>; the sources are read whenever CTest runs, so a new
#       suite is labelled without configuring again
#
# The labels that choose sets of tests in scripts/test:
#   sanitizer-extra  left out of the sanitizer build's run unless SANITIZE_ALL=1:
#                    more rows of tables whose logic the normal build covers
#   threads          run under ThreadSanitizer
#   threads-extra    the other damaged-disc and disc-image walks, also run under
#                    ThreadSanitizer with TSAN_DAMAGED=all
set(ROVENGAL_APPLY_LABELS ${CMAKE_CURRENT_LIST_DIR}/apply_test_labels.cmake)

function(rovengal_label_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCEPT;CONTAINING" "LABELS;RULE;SUITES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "rovengal_label_tests(${target}): unexpected '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  set(property ROVENGAL_TEST_LABEL_RULES_${target})
  get_property(rules DIRECTORY PROPERTY ${property})
  if(arg_LABELS)
    foreach(label IN LISTS arg_LABELS)
      string(APPEND rules "rovengal_labels_rule([==[${label}]==] [==[.]==] [==[]==])\n")
    endforeach()
  elseif(arg_RULE)
    list(LENGTH arg_RULE count)
    if(NOT count EQUAL 2)
      message(FATAL_ERROR "rovengal_label_tests(${target}): RULE takes a label and a regex")
    endif()
    list(GET arg_RULE 0 label)
    list(GET arg_RULE 1 match)
    string(APPEND rules "rovengal_labels_rule([==[${label}]==] [==[${match}]==] [==[${arg_EXCEPT}]==])\n")
  elseif(arg_SUITES)
    list(POP_FRONT arg_SUITES label)
    if(NOT arg_SUITES)
      message(FATAL_ERROR "rovengal_label_tests(${target}): SUITES takes a label and source globs")
    endif()
    string(APPEND rules "rovengal_labels_suites(_rovengal_suites [==[${arg_CONTAINING}]==]")
    foreach(glob IN LISTS arg_SUITES)
      string(APPEND rules " [==[${CMAKE_CURRENT_SOURCE_DIR}/${glob}]==]")
    endforeach()
    string(APPEND rules ")\nrovengal_labels_rule([==[${label}]==] \"\${_rovengal_suites}\" [==[]==])\n")
  else()
    message(FATAL_ERROR "rovengal_label_tests(${target}): LABELS, RULE or SUITES")
  endif()
  set_property(DIRECTORY PROPERTY ${property} "${rules}")

  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${file} "include([==[${ROVENGAL_APPLY_LABELS}]==])\nrovengal_labels_reset()\n${rules}"
                     "rovengal_labels_apply([==[${target}]==])\n")
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(NOT file IN_LIST includes)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()
