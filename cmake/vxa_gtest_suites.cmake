# Run with cmake -P after a test program is linked: lists its cases and writes OUT, a ctest script that adds one test
# per test suite (`<program> --gtest_filter=<suite>.*`). A process per suite instead of per case: under the
# sanitizers each process costs about a third of a second of CPU before its first case runs.
# Variables: EXE, OUT, LABEL, TIMEOUT (per case), LOCK, FIXTURES, ENV ("|"-separated VAR=value), PER_CASE (a test
# per case, for programs whose cases need a fresh process each).
cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" env "${ENV}")
execute_process(COMMAND env ${env} "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
get_filename_component(program "${EXE}" NAME)
if(NOT rc EQUAL 0)
  # A program that cannot list its cases is a failing test, not a silently missing one.
  file(WRITE "${OUT}" "add_test([==[${program}_cannot_list]==] \"${EXE}\" --gtest_list_tests)\n")
  message(WARNING "${program} --gtest_list_tests failed (${rc}): ${errors}")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(cases "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    math(EXPR count_${suite} "${count_${suite}} + 1")
    list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
if(PER_CASE)
  set(suites "${cases}")
  foreach(name IN LISTS cases)
    set(count_${name} 1)
  endforeach()
endif()

# Seconds the longest suites take on two busy cores. A fresh tree has no timings of its own and ctest
# starts tests in the order they were declared; with a COST these start first, so that a parallel run does not end
# with one long suite alone (once ctest has measured times of its own, it uses those).
set(costs FaultTest=200 AppViewsTest=150 PaintTest=120 GridViewTest=80 TreeViewTest=75 SurfaceTest=60
  RecordsEqualityTest=45 ProgramE2ETest=35 DocWorkerTest=30 StatementEqualityTest=30
  DemoTest.TheDemoDatabaseHoldsConsistentDataAndChangesEverySecond=28)
foreach(item IN LISTS costs)
  if(item MATCHES "^(.+)=([0-9]+)$")
    set(cost_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()

set(quoted_env "")
foreach(item IN LISTS env)
  string(APPEND quoted_env " [==[${item}]==]")
endforeach()
set(script "")
foreach(suite IN LISTS suites)
  # The time-out grows with the suite's cases, up to half an hour.
  math(EXPR timeout "${TIMEOUT} * ${count_${suite}}")
  if(timeout LESS TIMEOUT)
    set(timeout ${TIMEOUT})
  elseif(timeout GREATER 1800 AND TIMEOUT LESS 1800)
    set(timeout 1800)
  endif()
  if(PER_CASE)
    set(filter "${suite}")
  else()
    set(filter "${suite}.*")
  endif()
  string(APPEND script
    "add_test([==[${suite}]==] env${quoted_env} [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES LABELS ${LABEL} TIMEOUT ${timeout}")
  if(LOCK)
    string(APPEND script " RESOURCE_LOCK ${LOCK}")
  endif()
  if(FIXTURES)
    # "|" joins several fixtures on the command line; the property takes them as a list.
    string(REPLACE "|" ";" fixture_list "${FIXTURES}")
    string(APPEND script " FIXTURES_REQUIRED [==[${fixture_list}]==]")
  endif()
  if(DEFINED cost_${suite})
    string(APPEND script " COST ${cost_${suite}}")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}" "${script}")
