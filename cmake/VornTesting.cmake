# Test helpers shared by every test folder.
#
#   vorn_gtest(NAME name SOURCES a.cpp ... [LIBS lib ...] [DB] [SERIAL]
#              [SERIAL_CASES filter] [TIMEOUT s] [LOCK name])
#
# builds a GoogleTest executable linked with the test-support library and
# registers each of its cases as its own CTest test, so ctest -j runs them in
# parallel. Every case runs through VORN_TEST_WRAPPER: in a private IPC
# namespace, so shared memory and semaphores never meet those of another
# test, and in a private PID namespace with its own /proc, so a case sees
# only the processes it started, not those of another case or of a centre
# running beside the suite (the programs and Warden count running copies by
# their /proc command lines). DB marks
# tests that need the private PostgreSQL instance of this test run: they get
# PGHOST and the superuser's password file, and the instance is started
# before them and stopped after the last one. SERIAL marks timing
# measurements that must not share the machine with other tests;
# SERIAL_CASES marks only the cases a GoogleTest filter names so (the
# executable's other cases run beside the rest). LOCK names
# a resource the cases must not use at the same time as any other case of
# that lock (the other tests still run beside them).

find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
include(GoogleTest)

string(MD5 _vorn_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_vorn_build_hash}" 0 8 _vorn_build_hash)
# Unix socket paths are short: keep the instance folder directly under /tmp.
set(VORN_PG_DIR "/tmp/vpg-${_vorn_build_hash}" CACHE INTERNAL "")
set(VORN_TEST_ENV
  "VORN_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
  "VORN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "VORN_PG_DIR=${VORN_PG_DIR}"
  CACHE INTERNAL "")
# `unshare --pid --fork` makes the namespace's first process a child of
# unshare: vorn-nsinit, which gives the case its own /dev/shm, reaps the
# orphans the case leaves and runs the case's command (it refuses to run
# anywhere else); --kill-child ends the namespace with unshare, so a case
# killed at its time limit leaves nothing running. Needs root. Every case is
# pid 2 of its namespace: what it shares outside (a database on the one
# server, a path) is named by vorn::test::randomName, never by its pid.
set(VORN_TEST_WRAPPER
  unshare --ipc --pid --fork --mount-proc --kill-child ${CMAKE_BINARY_DIR}/bin/vorn-nsinit
  CACHE INTERNAL "")
set(VORN_DB_TEST_ENV
  "PGHOST=${VORN_PG_DIR}"
  "PGPASSFILE=${VORN_PG_DIR}/pgpass"
  "PGUSER=postgres"
  CACHE INTERNAL "")

function(vorn_gtest)
  cmake_parse_arguments(T "DB;SERIAL" "NAME;TIMEOUT;LOCK;SERIAL_CASES" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vorn_test_support GTest::gtest_main Threads::Threads)
  set(_env ${VORN_TEST_ENV})
  set(_props TIMEOUT ${T_TIMEOUT})
  if(T_DB)
    list(APPEND _env ${VORN_DB_TEST_ENV})
    list(APPEND _props FIXTURES_REQUIRED vorn_pg)
  endif()
  if(T_SERIAL)
    list(APPEND _props RUN_SERIAL TRUE)
  endif()
  if(T_LOCK)
    list(APPEND _props RESOURCE_LOCK ${T_LOCK})
  endif()
  # The test runs as `env VARS... <wrapper> <test>`: its environment and its
  # own namespaces, for discovery and for every case alike.
  set_target_properties(${T_NAME} PROPERTIES
    CROSSCOMPILING_EMULATOR "env;${_env};${VORN_TEST_WRAPPER}")
  add_dependencies(${T_NAME} vorn-nsinit)
  if(T_SERIAL_CASES)
    # Two discoveries of one executable: the cases the filter names, alone,
    # and all the others, in parallel.
    gtest_discover_tests(${T_NAME}
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${T_SERIAL_CASES}"
      PROPERTIES ${_props} RUN_SERIAL TRUE)
    gtest_discover_tests(${T_NAME}
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "-${T_SERIAL_CASES}"
      PROPERTIES ${_props})
  else()
    gtest_discover_tests(${T_NAME}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ${_props})
  endif()
endfunction()

# The private PostgreSQL instance: started once before the first test that
# needs it, stopped after the last; a last test checks it is gone.
function(vorn_finish_test_fixtures)
  if(NOT BUILD_TESTING)
    return()
  endif()
  set(_fx ${CMAKE_SOURCE_DIR}/tests/support/pg-fixture)
  add_test(NAME vorn_pg_start COMMAND ${_fx} start ${VORN_PG_DIR})
  add_test(NAME vorn_pg_stop COMMAND ${_fx} stop ${VORN_PG_DIR})
  add_test(NAME vorn_pg_gone COMMAND ${_fx} gone ${VORN_PG_DIR})
  set_tests_properties(vorn_pg_start PROPERTIES FIXTURES_SETUP vorn_pg TIMEOUT 300
    ENVIRONMENT "${VORN_TEST_ENV}")
  set_tests_properties(vorn_pg_stop PROPERTIES FIXTURES_CLEANUP vorn_pg TIMEOUT 120
    ENVIRONMENT "${VORN_TEST_ENV}")
  set_tests_properties(vorn_pg_gone PROPERTIES DEPENDS vorn_pg_stop TIMEOUT 30
    ENVIRONMENT "${VORN_TEST_ENV}")
endfunction()
