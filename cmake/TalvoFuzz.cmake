# Fuzz build: every library gets libFuzzer's coverage hooks on top of the sanitizers (the top
# CMakeLists.txt turns TALVO_SANITIZE on), so a fuzz target sees coverage and memory errors in
# whatever it links; a sanitizer report of any kind aborts, which is what libFuzzer counts as a
# crash. The same build serves the tests (scripts/test.sh and scripts/fuzz.sh share build/test):
# the hooks cost the tests little, and the sanitizer runtime's do-nothing hooks serve every
# executable that is not a fuzz target. Libraries no fuzz target links go without them (UNFUZZED
# in cmake/TalvoLibrary.cmake).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TALVO_BUILD_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link
                    -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/sanitizer-ignorelist.txt)

# Sources no fuzz target exercises: the SQL and C conversion tables, linked only because the
# libraries the targets use reach them. In a build for the fuzz targets alone (no tests) they keep
# the coverage hooks but not the address and undefined-behaviour checks, which make their compile
# four times longer at -O2; the tests run them, so a build with tests checks them. A fuzz target
# for conversions takes its sources off this list.
set(TALVO_FUZZ_UNCHECKED_SOURCES
    Support/TypedDataWrapper/Conversions/CToSqlRowsApprox.cpp
    Support/TypedDataWrapper/Conversions/CToSqlRowsBigintShort.cpp
    Support/TypedDataWrapper/Conversions/CToSqlRowsBitBinary.cpp
    Support/TypedDataWrapper/Conversions/CToSqlRowsCharacter.cpp
    Support/TypedDataWrapper/Conversions/CToSqlRowsDateTimeGuid.cpp
    Support/TypedDataWrapper/Conversions/CToSqlRowsIntervalDayHour.cpp
    Support/TypedDataWrapper/Conversions/CToSqlRowsIntervalMinuteYear.cpp
    Support/TypedDataWrapper/Conversions/CToSqlRowsNumericTiny.cpp
    Support/TypedDataWrapper/Conversions/CToSqlRowsShortLong.cpp
    Support/TypedDataWrapper/Conversions/SqlToCConverterTable.cpp
    Support/TypedDataWrapper/Conversions/SqlToSqlConverterTable.cpp)
