# talvo_discover_suites(<target> [ENVIRONMENT <entries...>] [FIXTURES_REQUIRED <fixtures...>]
#                       [PER_CASE <suites...>])
# Registers one ctest test per GoogleTest suite of <target>, which runs the suite's cases in one
# process: starting and leak-checking a sanitized test program costs more than most of its cases.
# A suite named in PER_CASE keeps a test, and so a process, per case: its cases leave state in
# the process that the next one would read.
# The suites are listed when ctest starts, as gtest_discover_tests' PRE_TEST mode does. A case
# whose name starts with DISABLED_ is registered as a disabled test of its own, so ctest still
# lists it as not run. Output on failure names each case and its result.
#
# Run as a script (cmake -P) with TEST_EXECUTABLE and CTEST_FILE, it writes that list.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${TEST_WORKING_DIR}" TIMEOUT 60
                  OUTPUT_VARIABLE _listing RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n${_listing}")
  endif()
  # Bracket arguments hold the names and values; none of them holds "]==]".
  set(_properties "WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]")
  if(TEST_FIXTURES)
    string(APPEND _properties " FIXTURES_REQUIRED [==[${TEST_FIXTURES}]==]")
  endif()
  # A fresh build has no timings for ctest to start the longest tests first by: a suite's count
  # of cases stands in for its length.
  macro(_talvo_suite_cost)
    if(_cases GREATER 0)
      string(APPEND _script "set_tests_properties([==[${_suite}]==] PROPERTIES COST ${_cases})\n")
    endif()
    set(_cases 0)
  endmacro()
  set(_script "")
  set(_suite "")
  set(_cases 0)
  string(REPLACE ";" "\\;" _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      # A suite: "Suite." or "Prefix/Suite/0.  # TypeParam = ...".
      set(_next "${CMAKE_MATCH_1}")
      _talvo_suite_cost()
      set(_suite "${_next}")
      if(_suite IN_LIST TEST_PER_CASE)
        continue()
      endif()
      string(APPEND _script "add_test([==[${_suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
                            "set_tests_properties([==[${_suite}]==] PROPERTIES ${_properties})\n")
      if(_suite MATCHES "^DISABLED_")
        string(APPEND _script "set_tests_properties([==[${_suite}]==] PROPERTIES DISABLED TRUE)\n")
      endif()
    elseif(_line MATCHES "^  ([^ ]+)")
      # Read before the next MATCHES resets it.
      set(_case "${_suite}.${CMAKE_MATCH_1}")
      set(_disabled OFF)
      if(_case MATCHES "^DISABLED_|\\.DISABLED_")
        set(_disabled ON)
      endif()
      # A case has a test of its own when its suite runs case by case, or when it is disabled in
      # a suite that runs, so ctest lists it as not run.
      if(_suite IN_LIST TEST_PER_CASE OR (_disabled AND NOT _suite MATCHES "^DISABLED_"))
        string(APPEND _script "add_test([==[${_case}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_case}]==]"
                              " --gtest_also_run_disabled_tests)\n"
                              "set_tests_properties([==[${_case}]==] PROPERTIES DISABLED ${_disabled} ${_properties})\n")
      elseif(NOT _disabled)
        math(EXPR _cases "${_cases} + 1")
      endif()
    endif()
  endforeach()
  _talvo_suite_cost()
  file(WRITE "${CTEST_FILE}" "${_script}")
  return()
endif()

set(_talvo_suites_script ${CMAKE_CURRENT_LIST_FILE})

function(talvo_discover_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT;FIXTURES_REQUIRED;PER_CASE" ${ARGN})
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  # Listed again when the program, this file or the settings are newer than the list.
  file(GENERATE OUTPUT "${_base}_include.cmake" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(NOT EXISTS [==[${_base}.cmake]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN [==[${_talvo_suites_script}]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==]
                    [==[-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>]==]
                    [==[-DTEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}]==]
                    [==[-DTEST_ENVIRONMENT=${ARG_ENVIRONMENT}]==]
                    [==[-DTEST_FIXTURES=${ARG_FIXTURES_REQUIRED}]==]
                    [==[-DTEST_PER_CASE=${ARG_PER_CASE}]==]
                    [==[-DCTEST_FILE=${_base}.cmake]==]
                    -P [==[${_talvo_suites_script}]==]
                    RESULT_VARIABLE _talvo_result)
    if(NOT _talvo_result EQUAL 0)
      message(FATAL_ERROR \"Listing the suites of ${target} failed\")
    endif()
  endif()
  include([==[${_base}.cmake]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
endfunction()
