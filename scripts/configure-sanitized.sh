# Sourced by scripts/test.sh and scripts/fuzz.sh: configures build/test, the one clang build with
# AddressSanitizer and UndefinedBehaviorSanitizer that serves the tests and the fuzz targets (the
# libraries carry libFuzzer's coverage hooks). -O0: optimising the instrumented code triples the
# compile, which costs CI more than the slower test and fuzz runs it saves. Line tables only
# (-g1): stack traces keep file and line. lld links the hundred-odd test programs about four
# times faster than ld.
source "$(dirname "${BASH_SOURCE[0]}")/configure-clang.sh"
SANITIZED_BUILD="$PWD/build/test"
talvo_configure_clang "$SANITIZED_BUILD" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DTALVO_SANITIZE=ON -DTALVO_BUILD_FUZZ=ON -DTALVO_BUILD_TESTS=ON -DTALVO_LLD=ON -DTALVO_SHARED_TEST_LIBS=ON
