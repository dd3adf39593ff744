# vxa_add_gtest(<name> LABEL <unit|db|ui|app> SOURCES ... [SEPARATE ...] [LIBS ...] [FIXTURES ...] [ENV ...]
#               [LOCK <resource>] [PER_CASE])
# One executable per test folder; each gtest suite becomes its own ctest test (cmake/vxa_gtest_suites.cmake), or each
# case with PER_CASE (cases that need a process of their own). LOCK runs them one at a time (cases that stop and start
# their shared server).

# Precompiled headers: the standard library and the test framework are most of what each source parses. ccache
# cannot cache sources built with them, so a build that compiles through ccache goes without.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(vxa_pch_default OFF)
else()
  set(vxa_pch_default ON)
endif()
option(VXA_PCH "Precompiled standard and test headers" ${vxa_pch_default})
# Combined units make a clean build faster but an edit slower (one touched source rebuilds its whole unit): off for
# a developer's own tree, on in scripts/test.
option(VXA_UNITY_TESTS "Test programs compile their sources as combined units" OFF)
option(VXA_UNITY_LIBS "Libraries compile their sources as combined units" OFF)

# vxa_use_pch(<library>): the library's sources start from the precompiled standard headers.
function(vxa_use_pch target)
  if(VXA_PCH)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled_std.h)
  endif()
endfunction()

# vxa_unity_library(<library> [SEPARATE <source> ...]): the library's sources compile as combined units (each
# parses the shared headers once for several sources). SEPARATE sources keep file-local names that another source of
# the library also uses and stay units of their own.
function(vxa_unity_library target)
  cmake_parse_arguments(U "" "" "SEPARATE" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VXA_UNITY_LIBS})
  if(U_SEPARATE)
    set_source_files_properties(${U_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# vxa_add_test_pch(): one precompiled header for every test program, built by a program of its own whose flags are
# the test programs' (same libraries, same position-independent mode), so that each can reuse it.
function(vxa_add_test_pch)
  if(NOT VXA_PCH)
    return()
  endif()
  add_executable(vxa_test_pch ${PROJECT_SOURCE_DIR}/cmake/precompiled_test.cpp)
  target_link_libraries(vxa_test_pch PRIVATE platform GTest::gtest GTest::gtest_main Threads::Threads)
  target_precompile_headers(vxa_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled_test.h)
endfunction()
function(vxa_add_gtest name)
  cmake_parse_arguments(T "PER_CASE" "LABEL;TIMEOUT;LOCK" "SOURCES;SEPARATE;LIBS;FIXTURES;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES} ${T_SEPARATE})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  # A test program's sources compile as a few combined units: the inline code they share (the test framework's,
  # the strings', the platform's) is then generated once per unit instead of once per source. SEPARATE sources
  # (file-local names that another source of the program also uses) stay units of their own.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VXA_UNITY_TESTS})
  if(VXA_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Fixtures in anonymous namespaces are the sources' own; inside a combined unit they look like a header's.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(T_SEPARATE)
    set_source_files_properties(${T_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(VXA_PCH)
    target_precompile_headers(${name} REUSE_FROM vxa_test_pch)
    # From a precompiled header the test macros' own if/else no longer counts as a system header's.
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
  endif()
  # VXA_TEST_ONLY (a regular expression) keeps the other test programs out of the build and the test list.
  if(VXA_TEST_ONLY AND NOT name MATCHES "${VXA_TEST_ONLY}")
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  # Tests run headless even where a display exists, except the display tests, which share one X server in turn.
  set(lock ${T_LOCK})
  if(T_LABEL STREQUAL "display")
    set(lock x_display)
  else()
    list(APPEND T_ENV VXA_DISPLAY=headless)
  endif()
  # XDG_CONFIG_HOME keeps the registry and profile files of tests out of the user's own configuration.
  set(env VXA_SOURCE_DIR=${PROJECT_SOURCE_DIR} VXA_BUILD_DIR=${PROJECT_BINARY_DIR}
    XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-config ${T_ENV})
  string(REPLACE ";" "|" env "${env}")
  string(REPLACE ";" "|" fixtures "${T_FIXTURES}")
  # Each linked program lists its suites into a ctest script that the directory's tests include.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${name}> -DOUT=${suites} -DLABEL=${T_LABEL}
      -DTIMEOUT=${T_TIMEOUT} -DLOCK=${lock} "-DFIXTURES=${fixtures}" "-DENV=${env}" -DPER_CASE=${T_PER_CASE}
      -P ${PROJECT_SOURCE_DIR}/cmake/vxa_gtest_suites.cmake
    VERBATIM)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include} "if(EXISTS [==[${suites}]==])\n  include([==[${suites}]==])\nelse()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# vxa_add_db_fixture(<fixture> <data dir> [TIMEOUT <s>] SQL <file> ... [ARGS <dbserver option> ...])
# A MariaDB server of the tests' own as a ctest fixture: <fixture>_start makes it fresh in <data dir> and loads the
# SQL files in order; <fixture>_stop ends it. Tests name <fixture> under FIXTURES. ARGS go to scripts/dbserver start.
function(vxa_add_db_fixture fixture dir)
  cmake_parse_arguments(F "" "TIMEOUT" "SQL;ARGS" ${ARGN})
  if(NOT F_TIMEOUT)
    set(F_TIMEOUT 120)
  endif()
  set(load)
  foreach(file ${F_SQL})
    list(APPEND load --sql ${file})
  endforeach()
  add_test(NAME ${fixture}_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/dbserver start ${dir} --fresh ${load}
    ${F_ARGS})
  set_tests_properties(${fixture}_start PROPERTIES FIXTURES_SETUP ${fixture} LABELS db TIMEOUT ${F_TIMEOUT})
  add_test(NAME ${fixture}_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/dbserver stop ${dir})
  set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture} LABELS db TIMEOUT 60)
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

# Resources are registered by static objects (platform/resources/resource.h). A static library would drop such an
# object that nothing references, so resource sources of a static library are compiled into an object library
# whose objects go onto the link line of every program that uses the library.
set(VXA_EMBED_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/vxa_embed_resource.cmake)

# vxa_add_resource_sources(<target> <source.cpp> ...): C++ sources that hold ResourceRegistrar objects (string
# tables and the like), always linked into the programs built from <target>.
function(vxa_add_resource_sources target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY" OR kind STREQUAL "OBJECT_LIBRARY")
    string(MAKE_C_IDENTIFIER "${ARGN}" hash_input)
    string(MD5 hash "${hash_input}")
    string(SUBSTRING "${hash}" 0 8 hash)
    set(objects ${target}_resources_${hash})
    add_library(${objects} OBJECT ${ARGN})
    target_link_libraries(${objects} PRIVATE platform)
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
    add_dependencies(${target} ${objects})
  else()
    target_sources(${target} PRIVATE ${ARGN})
    # Registered resources keep file-local names of their own: each stays a unit of its own.
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# vxa_add_binary_resource(<target> TYPE <type> NAME <name> FILE <path>): compiles a file of the repository into
# <target> as a registered resource, generated at build time. TYPE and NAME are texts ("GXLAYOUT"), numbers (130)
# or RT_* names (RT_BITMAP).
function(vxa_add_binary_resource target)
  cmake_parse_arguments(R "" "TYPE;NAME;FILE" "" ${ARGN})
  if(NOT R_TYPE OR NOT R_NAME OR NOT R_FILE)
    message(FATAL_ERROR "vxa_add_binary_resource(${target}): TYPE, NAME and FILE are required")
  endif()
  get_filename_component(file "${R_FILE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  string(MAKE_C_IDENTIFIER "${target}_${R_TYPE}_${R_NAME}" id)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/vxa_resources/${id}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DIN=${file}" "-DOUT=${out}" "-DTYPE=${R_TYPE}" "-DNAME=${R_NAME}"
            -P "${VXA_EMBED_RESOURCE_SCRIPT}"
    DEPENDS "${file}" "${VXA_EMBED_RESOURCE_SCRIPT}"
    COMMENT "Embedding resource ${R_TYPE} ${R_NAME} from ${R_FILE}"
    VERBATIM)
  vxa_add_resource_sources(${target} "${out}")
endfunction()

# A libFuzzer target (VXA_FUZZ builds with clang): vxa_add_fuzzer(name SOURCES ... LIBS ...). Its seed corpus is
# the corpus/<name> folder beside its sources; scripts/fuzz runs it.
function(vxa_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
endfunction()

# vxa_add_templates(<target> FILE <source> [CLASSES <window class> ...]): compiles a template source (dialogs,
# menus, accelerator tables, dialog init data; the form is described in
# platform/resources/template_compiler/vxa_rc.cpp) into <target> as registered resources. An unknown class or
# style fails the build; CLASSES names window classes of the program beyond the platform's and the grid's.
function(vxa_add_templates target)
  cmake_parse_arguments(R "" "FILE" "CLASSES" ${ARGN})
  if(NOT R_FILE)
    message(FATAL_ERROR "vxa_add_templates(${target}): FILE is required")
  endif()
  get_filename_component(file "${R_FILE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(stem "${R_FILE}" NAME_WE)
  string(MAKE_C_IDENTIFIER "${target}_${stem}" id)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/vxa_resources/${id}_templates.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND vxa_rc "${file}" "${out}" ${R_CLASSES}
    DEPENDS "${file}" vxa_rc
    COMMENT "Compiling templates ${R_FILE}"
    VERBATIM)
  vxa_add_resource_sources(${target} "${out}")
endfunction()
