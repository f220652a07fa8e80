# Drops the definitions of a generated service's concurrent client from its source file: nothing
# makes one (the driver's calls share a connection under its own lock), and they were a fifth of
# the compile of the largest generated file. The header still declares the class.
# Usage: cmake -DSOURCE=<generated service .cpp> -DSERVICE=<service name> -P DropConcurrentClient.cmake
file(READ ${SOURCE} _text)
string(REGEX MATCH "\n[^\n]*[ :]${SERVICE}ConcurrentClient::[^\n]*\n" _first "${_text}")
string(FIND "${_text}" "${_first}" _begin)
string(REGEX MATCH "\n}+ // namespace\n+$" _close "${_text}")
if(_first STREQUAL "" OR _close STREQUAL "")
  message(FATAL_ERROR "No ${SERVICE}ConcurrentClient in a namespace found in ${SOURCE}: has the Thrift compiler changed?")
endif()
string(SUBSTRING "${_text}" 0 ${_begin} _head)
file(WRITE ${SOURCE} "${_head}\n${_close}")
