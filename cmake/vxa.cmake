# vxa_add_gtest(<name> LABEL <unit|db|ui|app> SOURCES ... [LIBS ...] [FIXTURES ...] [ENV ...])
# One executable per test folder; each gtest case becomes its own ctest test.
include(GoogleTest)
function(vxa_add_gtest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;FIXTURES;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  set(props LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  if(T_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  # The environment goes in front of the command (env VAR=... test): gtest_discover_tests flattens its PROPERTIES,
  # so an ENVIRONMENT list would keep only its first variable.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;VXA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VXA_BUILD_DIR=${PROJECT_BINARY_DIR};${T_ENV}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# vxa_add_bench(<name> SOURCES ... LIBS ...): Google Benchmark programs, run by hand or scripts/bench.
function(vxa_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VXA_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
