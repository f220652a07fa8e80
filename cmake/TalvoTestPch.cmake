# One precompiled header for every test executable: GoogleTest and the standard headers nearly
# every test file includes, parsed once instead of once per file. Project headers stay out, so a
# change to one of them rebuilds only the files that include it.
# talvo_use_test_pch(<target>) gives <target> the shared header; the compile flags of the tests
# all match, which reusing a precompiled header needs.
option(TALVO_TEST_PCH "Precompile GoogleTest and common standard headers for the tests" ON)

if(TALVO_TEST_PCH)
  # An executable, as the tests are: a header precompiled for a library (-fPIC) is refused by
  # an executable's compile (-fPIE). It holds no test.
  set(_pch_source ${CMAKE_CURRENT_BINARY_DIR}/TalvoTestPch.cpp)
  if(NOT EXISTS ${_pch_source})
    file(WRITE ${_pch_source} "// Builds the tests' precompiled header.\n")
  endif()
  add_executable(TalvoTestPch ${_pch_source})
  target_link_libraries(TalvoTestPch PRIVATE GTest::gtest GTest::gtest_main)
  target_precompile_headers(TalvoTestPch PRIVATE
    <gtest/gtest.h>
    <algorithm> <cstdint> <cstring> <functional> <limits> <map> <memory> <set> <sstream>
    <stdexcept> <string> <utility> <vector>)
endif()

function(talvo_use_test_pch target)
  if(TALVO_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM TalvoTestPch)
    # Says so when a flag change makes the compiler ignore the header and parse it all again.
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()
