#!/usr/bin/env bash
# Builds the tests of the fetch path (result sets, prefetch thread, cancel, the backend client)
# and the ODBC statement, connection, descriptor, query-manager and entry-point tests (SQLCancel
# beside a running call, statement calls racing SQLEndTran and connection attributes, lock order,
# SQLGetData beside a synchronous call and a statement being freed) and the TLS settings (a
# verification result recorded on a handshake's thread while another reads it) and the memory
# manager (reservations waiting, woken and canceled across threads) and the SQL engine's local
# execution (an INSERT canceled from another thread; a COUNT(DISTINCT) store canceled from another
# thread while it folds groups) and the temporary-table manager (statements of one connection
# creating, writing, loading and dropping "#" tables on several threads) with ThreadSanitizer in
# build/tsan and runs them; any report fails the run. The folder is large: remove it when done
# (rm -rf build/tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
targets=(Fenro_DataEngine_Tests Fenro_DataEngine_TemporaryTable_Tests Fenro_HiveClient_Tests ODBC_Statement_Tests
         ODBC_Connection_Tests ODBC_Descriptor_Tests ODBC_QueryManager_Tests ODBC_CInterface_Tests DriverSupport_SSL_Tests
         DSI_Memory_Tests SQLEngine_LogicTest_Tests SQLEngine_ETree_Value_Tests)
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
      -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
      -DTALVO_BUILD_TESTS=ON >/dev/null
cmake --build build/tsan --target "${targets[@]}"
# The executables directly: ctest knows their suites by name only. Arguments go to each
# (a --gtest_filter, say).
export TALVO_TEST_SOURCE_DIR="$PWD"
for target in "${targets[@]}"; do
  if [ "$target" = ODBC_Connection_Tests ] && [ $# -eq 0 ]; then
    # Without the odbc.ini cases: run in one process they read each other's files through the
    # installer library's cache (ctest runs each of them in a process of its own); they start no
    # thread.
    (cd build/tsan/tests && "./$target" --gtest_filter='-ODBCIniReaderTest.*')
    continue
  fi
  if [ "$target" = SQLEngine_LogicTest_Tests ] && [ $# -eq 0 ]; then
    # Without the depth cases: they measure what a 1 MiB stack holds, and in this build the
    # engine's frames leave less than the stack checks' reserve before their first level (the
    # sanitized build runs them); they start no thread.
    depth='LocalDmlStatementTest.DeepArithmeticRunsOrIsRefusedOnASmallStack'
    depth+=':LocalDmlStatementTest.NestedFunctionCallsAndCaseFormsRunOrAreRefusedOnASmallStack'
    depth+=':LocalDmlStatementTest.AChainOfJoinsAtTheParsersDepthMaterializesOnASmallStack'
    depth+=':LocalExecutorTest.NestedScalarSubqueriesRunOrAreRefusedOnASmallStack'
    depth+=':IndexPlanTest.AChainOfScreenedConjunctsRunsOnASmallStack'
    (cd build/tsan/tests && "./$target" --gtest_filter="-$depth")
    continue
  fi
  if [ "$target" = SQLEngine_ETree_Value_Tests ] && [ $# -eq 0 ]; then
    # The DISTINCT aggregates alone, whose store reads the cancel flag another thread sets; the
    # other value-node cases start no thread, and the arithmetic chains measure a small stack.
    (cd build/tsan/tests && "./$target" --gtest_filter='ETDistinctAggregateTest.*')
    continue
  fi
  (cd build/tsan/tests && "./$target" "$@")
done

# End to end: the driver library built here, loaded through unixODBC by a client that connects and
# disconnects on 8 threads at once (data sources read through the installer library, connections
# freed with fetch heartbeats registered), in native mode and in the default mode, and races
# SQLCancel against execution and delayed fetches; then the test driver freed under a running
# fetch, loaded straight and through unixODBC with Threading=0 (with its default threading
# libodbc reaches statement records it freed itself whatever the driver does, so those rounds
# stay out). Runs after the unit tests, whatever arguments they were given.
cmake --build build/tsan --target gravlinodbc gravlin-testserver ThreadChurnClient talvotestodbc TeardownRaceClient
bash tests/integration/thread_churn.sh "$PWD/build/tsan/Driver/libgravlinodbc.so" \
     "$PWD/build/tsan/testserver/gravlin-testserver" "$PWD/build/tsan/tests/integration/ThreadChurnClient" \
     "$PWD/tests/integration"
TALVO_TEARDOWN_DM_THREADING0=1 bash tests/integration/teardown_race.sh "$PWD/build/tsan/tests/integration/libtalvotestodbc.so" \
     "$PWD/build/tsan/tests/integration/TeardownRaceClient" "$PWD/tests/integration"
