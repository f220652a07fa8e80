# Fuzz build: every library gets libFuzzer's coverage hooks and the sanitizers, so a fuzz target
# sees coverage and memory errors in whatever it links; a sanitizer report of any kind aborts,
# which is what libFuzzer counts as a crash.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TALVO_BUILD_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined
                    -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/sanitizer-ignorelist.txt)
add_link_options(-fsanitize=address,undefined)

# A fuzz build is for the fuzz targets alone: the unit tests and benchmarks run in the GCC builds
# (scripts/test.sh), and building them here again would only cost time.
set(TALVO_BUILD_TESTS OFF)
set(TALVO_BUILD_BENCH OFF)

# Sources no fuzz target exercises: the SQL and C conversion tables, linked only because the
# libraries the targets use reach them. They keep the coverage hooks but not the address and
# undefined-behaviour checks, which make their compile four times longer at -O2. A fuzz target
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
