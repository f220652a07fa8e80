# Splits a generated service source (without templates) in two: the records and the client stay
# in it, and the processor moves to a source of its own, which only the test server links (the
# driver makes clients alone). The concurrent client's definitions go: nothing makes one, the
# header still declares it, and they were a fifth of the compile of the largest generated file.
# Usage: cmake -DSOURCE=<generated service .cpp> -DPROCESSOR=<.cpp to write> -DSERVICE=<name>
#              -P SplitGeneratedService.cmake
file(READ ${SOURCE} _text)
string(REGEX MATCH "\nnamespace [^\n]*{\n" _open "${_text}")
string(REGEX MATCH "\n}+ // namespace\n+$" _close "${_text}")
string(FIND "${_text}" "\nbool ${SERVICE}Processor::dispatchCall(" _processor)
string(REGEX MATCH "\n[^\n]*[ :]${SERVICE}ConcurrentClient::[^\n]*\n" _concurrent "${_text}")
string(FIND "${_text}" "${_concurrent}" _end)
if(_open STREQUAL "" OR _close STREQUAL "" OR _processor EQUAL -1 OR _concurrent STREQUAL "" OR _end LESS _processor)
  message(FATAL_ERROR "No ${SERVICE} processor and concurrent client in a namespace found in ${SOURCE}: "
                      "has the Thrift compiler changed?")
endif()
math(EXPR _length "${_end} - ${_processor}")
string(SUBSTRING "${_text}" 0 ${_processor} _head)
string(SUBSTRING "${_text}" ${_processor} ${_length} _body)
string(STRIP "${_open}" _open)
file(WRITE ${SOURCE} "${_head}\n${_close}")
file(WRITE ${PROCESSOR} "// Generated: the processor of ${SERVICE}, split from ${SERVICE}.cpp.\n"
                        "#include \"${SERVICE}.h\"\n\n${_open}\n${_body}\n${_close}")
