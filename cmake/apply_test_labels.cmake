# Read by CTest (see test_labels.cmake): the rules of one binary, collected in
# numbered variables of the including scope, then given as labels to the tests
# its discovered list names in <target>_TESTS.

macro(rovengal_labels_reset)
  set(_rovengal_label_rules 0)
endmacro()

# A rule with an empty regex (a SUITES clause whose sources declare no suite)
# labels nothing.
function(rovengal_labels_rule label match except)
  if(match STREQUAL "")
    return()
  endif()
  math(EXPR n "${_rovengal_label_rules} + 1")
  set(_rovengal_label_rules ${n} PARENT_SCOPE)
  set(_rovengal_label_${n} "${label}" PARENT_SCOPE)
  set(_rovengal_label_match_${n} "${match}" PARENT_SCOPE)
  set(_rovengal_label_except_${n} "${except}" PARENT_SCOPE)
endfunction()

# Sets `out` to a regex of the suites declared in the sources matching the
# globs (ARGN), or in those of them that contain the regex `containing`; empty
# when there are none.
function(rovengal_labels_suites out containing)
  set(suites "")
  foreach(glob IN LISTS ARGN)
    file(GLOB sources "${glob}")
    foreach(source IN LISTS sources)
      file(READ "${source}" text)
      if(NOT containing STREQUAL "" AND NOT text MATCHES "${containing}")
        continue()
      endif()
      string(REGEX MATCHALL "(^|\n)TEST(_F|_P)?\\([A-Za-z0-9_]+" declarations "${text}")
      foreach(declaration IN LISTS declarations)
        string(REGEX REPLACE "^.*\\(" "" suite "${declaration}")
        list(APPEND suites "${suite}")
      endforeach()
    endforeach()
  endforeach()
  set(${out} "" PARENT_SCOPE)
  if(suites)
    list(REMOVE_DUPLICATES suites)
    list(JOIN suites "|" alternatives)
    # A parameterised suite is instantiated as "Prefix/Suite.Test".
    set(${out} "^([A-Za-z0-9_]+/)?(${alternatives})\\." PARENT_SCOPE)
  endif()
endfunction()

function(rovengal_labels_apply target)
  if(_rovengal_label_rules EQUAL 0)
    return()
  endif()
  foreach(name IN LISTS ${target}_TESTS)
    set(labels "")
    foreach(n RANGE 1 ${_rovengal_label_rules})
      if(name MATCHES "${_rovengal_label_match_${n}}" AND
         (_rovengal_label_except_${n} STREQUAL "" OR NOT name MATCHES "${_rovengal_label_except_${n}}"))
        list(APPEND labels "${_rovengal_label_${n}}")
      endif()
    endforeach()
    if(labels)
      list(REMOVE_DUPLICATES labels)
      set_tests_properties("${name}" PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
endfunction()
