# Instantiates the generated client template for the abstract protocol once, in a source file of
# its own, and declares that instantiation in the generated header: otherwise every file that
# makes a client instantiates all of its calls again, and that is the slowest compile there is.
# Usage: cmake -DHEADER=<generated service .h> -DSOURCE=<.cpp to write> -DCLIENT=<name>ClientT
#              -P InstantiateGeneratedClient.cmake
file(READ ${HEADER} _text)
string(REGEX MATCH "\nnamespace [^\n]*{\n" _open "${_text}")
string(REGEX MATCHALL "{" _braces "${_open}")
list(LENGTH _braces _depth)
string(REPEAT "}" ${_depth} _close)
set(_type "${CLIENT}< ::apache::thrift::protocol::TProtocol>")
string(FIND "${_text}" "\nclass ${CLIENT} " _class)
string(FIND "${_text}" "\n${_close} // namespace\n" _end REVERSE)
if(_open STREQUAL "" OR _class EQUAL -1 OR _end EQUAL -1)
  message(FATAL_ERROR "No ${CLIENT} in a namespace found in ${HEADER}: has the Thrift compiler changed?")
endif()
get_filename_component(_source_name ${SOURCE} NAME)
string(SUBSTRING "${_text}" 0 ${_end} _head)
string(SUBSTRING "${_text}" ${_end} -1 _tail)
file(WRITE ${HEADER} "${_head}\n\n// Instantiated once, in ${_source_name}.\nextern template class ${_type};\n${_tail}")
get_filename_component(_header_name ${HEADER} NAME)
string(STRIP "${_open}" _open)
file(WRITE ${SOURCE} "// Generated: the one instantiation of the client for the abstract protocol.\n"
                     "#include \"${_header_name}\"\n\n${_open}\ntemplate class ${_type};\n${_close}\n")
