# talvo_discover_suites(<target> [ENVIRONMENT <entries...>] [FIXTURES_REQUIRED <fixtures...>]
#                       [PER_CASE <suites...>])
# Registers the GoogleTest suites of <target> as ctest tests. Starting and leak-checking a
# sanitized test program costs more than most suites' cases, so the suites of one program run
# several to a process (--gtest_filter=A.*:B.*), in the program's order, up to an estimated 5 s:
# a suite's seconds in tests/test-costs.txt, or, for one not listed there (those took under
# 0.6 s alone), a twentieth of a second and a hundredth per case. The test's COST is that
# estimate, so ctest starts the longest first. It is named after its suites joined by ":" (one
# of a single suite keeps the suite's name), and so holds no more suites than fit in 120
# characters (ctest pads every name to the longest): `ctest -R <Suite>` still selects the test
# that runs <Suite>. Output on failure names each case and its result.
# A suite named in PER_CASE keeps a test, and so a process, per case: its cases leave state in
# the process that the next one would read.
# The suites are listed when ctest starts, as gtest_discover_tests' PRE_TEST mode does. A case
# whose name starts with DISABLED_ is registered as a disabled test of its own, as is a suite
# whose name does, so ctest still lists them as not run.
#
# Run as a script (cmake -P) with TEST_EXECUTABLE, TEST_COSTS and CTEST_FILE, it writes that list.
#
# talvo_measured_costs() gives the tests of the current directory listed in tests/test-costs.txt
# their COST, so ctest starts the longest first on a build that has no timings of its own yet.

# Reads tests/test-costs.txt into _talvo_cost_<name>, in hundredths of a second.
macro(_talvo_read_costs file)
  file(STRINGS "${file}" _talvo_cost_lines REGEX "^[0-9]+\\.[0-9][0-9] ")
  foreach(_talvo_line IN LISTS _talvo_cost_lines)
    string(REGEX MATCH "^([0-9]+)\\.([0-9][0-9]) (.+)$" _talvo_match "${_talvo_line}")
    math(EXPR "_talvo_cost_${CMAKE_MATCH_3}" "${CMAKE_MATCH_1} * 100 + 1${CMAKE_MATCH_2} - 100")
  endforeach()
endmacro()

# Hundredths of a second as seconds, for COST.
function(_talvo_seconds hundredths out)
  math(EXPR _whole "${hundredths} / 100")
  math(EXPR _part "${hundredths} % 100 + 100")
  string(SUBSTRING "${_part}" 1 2 _part)
  set(${out} "${_whole}.${_part}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  # A listing allocates nothing worth a leak check.
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${TEST_WORKING_DIR}" TIMEOUT 60
                  OUTPUT_VARIABLE _listing RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n${_listing}")
  endif()
  _talvo_read_costs("${TEST_COSTS}")
  # Bracket arguments hold the names and values; none of them holds "]==]".
  set(_properties "WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]")
  if(TEST_FIXTURES)
    string(APPEND _properties " FIXTURES_REQUIRED [==[${TEST_FIXTURES}]==]")
  endif()
  set(_script "")
  # The suites that run, in the program's order, each with its count of cases that run.
  set(_suites "")
  set(_suite "")
  string(REPLACE ";" "\\;" _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      # A suite: "Suite." or "Prefix/Suite/0.  # TypeParam = ...".
      set(_suite "${CMAKE_MATCH_1}")
      if(_suite MATCHES "^DISABLED_")
        string(APPEND _script "add_test([==[${_suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
                              "set_tests_properties([==[${_suite}]==] PROPERTIES DISABLED TRUE ${_properties})\n")
      elseif(NOT _suite IN_LIST TEST_PER_CASE)
        list(APPEND _suites "${_suite}")
        set("_cases_${_suite}" 0)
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
      elseif(NOT _disabled AND NOT _suite MATCHES "^DISABLED_")
        math(EXPR "_cases_${_suite}" "${_cases_${_suite}} + 1")
      endif()
    endif()
  endforeach()

  macro(_talvo_close_group)
    if(_group)
      list(JOIN _group ":" _name)
      list(JOIN _group ".*:" _filter)
      _talvo_seconds(${_group_cost} _cost)
      string(APPEND _script "add_test([==[${_name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_filter}.*]==])\n"
                            "set_tests_properties([==[${_name}]==] PROPERTIES COST ${_cost} ${_properties})\n")
    endif()
    set(_group "")
    set(_group_cost 0)
  endmacro()
  set(_group "")
  set(_group_cost 0)
  foreach(_suite IN LISTS _suites)
    if(DEFINED "_talvo_cost_${_suite}")
      set(_suite_cost ${_talvo_cost_${_suite}})
    else()
      math(EXPR _suite_cost "5 + ${_cases_${_suite}}")
      # It would be listed at 0.6 s.
      if(_suite_cost GREATER 59)
        set(_suite_cost 59)
      endif()
    endif()
    math(EXPR _sum "${_group_cost} + ${_suite_cost}")
    string(LENGTH "${_group}:${_suite}" _length)
    if(_group AND (_sum GREATER 500 OR _length GREATER 120))
      _talvo_close_group()
      set(_sum ${_suite_cost})
    endif()
    list(APPEND _group "${_suite}")
    set(_group_cost ${_sum})
  endforeach()
  _talvo_close_group()
  file(WRITE "${CTEST_FILE}" "${_script}")
  return()
endif()

set(_talvo_suites_script ${CMAKE_CURRENT_LIST_FILE})
set(_talvo_costs_file ${PROJECT_SOURCE_DIR}/tests/test-costs.txt)

function(talvo_discover_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT;FIXTURES_REQUIRED;PER_CASE" ${ARGN})
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  # Listed again when the program, this file or the settings are newer than the list.
  file(GENERATE OUTPUT "${_base}_include.cmake" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(NOT EXISTS [==[${_base}.cmake]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN [==[${_talvo_suites_script}]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN [==[${_talvo_costs_file}]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==]
                    [==[-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>]==]
                    [==[-DTEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}]==]
                    [==[-DTEST_ENVIRONMENT=${ARG_ENVIRONMENT}]==]
                    [==[-DTEST_FIXTURES=${ARG_FIXTURES_REQUIRED}]==]
                    [==[-DTEST_PER_CASE=${ARG_PER_CASE}]==]
                    [==[-DTEST_COSTS=${_talvo_costs_file}]==]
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

function(talvo_measured_costs)
  _talvo_read_costs("${_talvo_costs_file}")
  get_property(_tests DIRECTORY PROPERTY TESTS)
  foreach(_test IN LISTS _tests)
    if(DEFINED "_talvo_cost_${_test}")
      _talvo_seconds(${_talvo_cost_${_test}} _cost)
      set_tests_properties("${_test}" PROPERTIES COST ${_cost})
    endif()
  endforeach()
endfunction()
