# Gives every generated enumeration the fixed underlying type int32_t.
# The wire carries any i32 in an enumeration field and the member keeps it as received; without
# a fixed underlying type a number outside the named range is undefined behaviour in C++.
# Usage: cmake -DHEADER=<generated _types.h> -P FixGeneratedEnums.cmake
file(READ ${HEADER} _text)
string(REPLACE "  enum type {" "  enum type : int32_t {" _fixed "${_text}")
if(_fixed STREQUAL _text)
  message(FATAL_ERROR "No enumeration found to fix in ${HEADER}: has the Thrift compiler changed?")
endif()
file(WRITE ${HEADER} "${_fixed}")
