# talvo_add_library(<name> [DEPS <libs...>])
# One static library per source folder; every .cpp/.c below the folder belongs to it.

# One precompiled header for every library: the standard headers nearly every source includes,
# parsed once per build instead of once per file (about a third of a sanitizer build's compile
# time). Project and third-party headers stay out: a change to one of them rebuilds only the files
# that include it, and no file sees a macro it did not ask for. The libraries' compile flags all
# match, which reusing one precompiled header needs; -Winvalid-pch says so when they stop matching.
option(TALVO_LIBRARY_PCH "Precompile the common standard headers for the libraries" ON)

if(TALVO_LIBRARY_PCH)
  set(_talvo_library_pch_source ${PROJECT_BINARY_DIR}/TalvoLibraryPch.cpp)
  if(NOT EXISTS ${_talvo_library_pch_source})
    file(WRITE ${_talvo_library_pch_source} "// Builds the libraries' precompiled header.\n")
  endif()
  # A static library, as the libraries are (-fPIC); it holds nothing.
  add_library(TalvoLibraryPch STATIC ${_talvo_library_pch_source})
  set(_talvo_library_pch_headers
      algorithm atomic cstddef cstdint cstdio cstdlib cstring functional limits map memory mutex
      set stdexcept string type_traits utility vector)
  list(TRANSFORM _talvo_library_pch_headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:<\\1>>")
  target_precompile_headers(TalvoLibraryPch PRIVATE ${_talvo_library_pch_headers})
endif()

# talvo_library_pch(<target>) gives a static library target the shared header.
function(talvo_library_pch target)
  if(TALVO_LIBRARY_PCH)
    target_precompile_headers(${target} REUSE_FROM TalvoLibraryPch)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  endif()
endfunction()

function(talvo_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  talvo_library_pch(${name})
endfunction()
