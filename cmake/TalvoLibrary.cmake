# talvo_add_library(<name> [OPTIMISED] [UNFUZZED] [DEPS <libs...>] [OWN_UNIT <sources...>]
#                   [UNOPTIMISED <sources...>] [EXCLUDE <sub-folders...>])
# One static library per source folder; every .cpp/.c below the folder belongs to it. OWN_UNIT
# names sources (relative to the folder) that the unity build below compiles on their own.
# EXCLUDE names sub-folders that are a library of their own. OPTIMISED compiles the library at
# -O1 in the unoptimised (Debug) build, the sanitized one: for the libraries the tests spend most
# of their time in (the SQL engine and generator, at the parser's depth and over every corpus),
# the tests save about twice what the compile costs; the sanitizers check the code as before.
# UNOPTIMISED names sources of an OPTIMISED library (relative to the folder) that stay at -O0, each
# a compile of its own: those whose -O1 compile costs more than the tests gain from it, such as
# template tables that take three times as long to compile at -O1.
# UNFUZZED, for a library that no fuzz target links, leaves out libFuzzer's coverage hooks in the
# fuzz build: they lengthened its compile and every test that runs it, for nothing. The address
# and undefined-behaviour checks stay. (Sources of a library a fuzz target links keep the hooks
# even where no target runs them: the inline functions and templates they share with the code the
# targets run would otherwise lose theirs wherever the linker picked the copy without them.)

# The OPTIMISED libraries' flags in the Debug build: the optimiser's passes at -O1, with clang's
# fast instruction selector, the one -O0 uses.
set(TALVO_OPTIMISED_FLAGS -O1)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND TALVO_OPTIMISED_FLAGS "SHELL:-mllvm -fast-isel")
endif()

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
  # The same header for the OPTIMISED libraries, whose flags differ in the Debug build.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_library(TalvoLibraryPchOptimised STATIC ${_talvo_library_pch_source})
    target_compile_options(TalvoLibraryPchOptimised PRIVATE ${TALVO_OPTIMISED_FLAGS})
    target_precompile_headers(TalvoLibraryPchOptimised PRIVATE ${_talvo_library_pch_headers})
  endif()
  # And for the UNFUZZED libraries: the compiler refuses a header built with the coverage hooks.
  if(TALVO_BUILD_FUZZ)
    add_library(TalvoLibraryPchUnfuzzed STATIC ${_talvo_library_pch_source})
    target_compile_options(TalvoLibraryPchUnfuzzed PRIVATE -fno-sanitize=fuzzer-no-link)
    target_precompile_headers(TalvoLibraryPchUnfuzzed PRIVATE ${_talvo_library_pch_headers})
  endif()
endif()

# Unity build: a library's sources compile in batches, each batch one translation unit, so the
# headers they share are parsed once per batch instead of once per file (CI builds the libraries
# three times: tests, release driver, fuzz). Names local to a source file (anonymous namespaces,
# statics, macros) must therefore be unique within its library, or the file is listed OWN_UNIT;
# so are sources whose own compile is long enough to stretch a batch.
option(TALVO_UNITY_BUILD "Compile each library's sources in batches" ON)
set(TALVO_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a library's unity build")

# talvo_unity_build(<target>) compiles <target>'s sources in batches when TALVO_UNITY_BUILD is on.
function(talvo_unity_build target)
  if(TALVO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TALVO_UNITY_BATCH_SIZE})
  endif()
endfunction()

# talvo_library_pch(<target> [OPTIMISED | UNFUZZED]) gives a static library target the shared
# header; UNFUZZED also takes the coverage hooks off the target in the fuzz build.
function(talvo_library_pch target)
  set(_pch TalvoLibraryPch)
  if(("OPTIMISED" IN_LIST ARGN) AND (CMAKE_BUILD_TYPE STREQUAL "Debug"))
    target_compile_options(${target} PRIVATE ${TALVO_OPTIMISED_FLAGS})
    set(_pch TalvoLibraryPchOptimised)
  endif()
  if(("UNFUZZED" IN_LIST ARGN) AND TALVO_BUILD_FUZZ)
    if("OPTIMISED" IN_LIST ARGN)
      message(FATAL_ERROR "${target}: no precompiled header is made for OPTIMISED and UNFUZZED at once")
    endif()
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
    set(_pch TalvoLibraryPchUnfuzzed)
  endif()
  if(TALVO_LIBRARY_PCH)
    target_precompile_headers(${target} REUSE_FROM ${_pch})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  endif()
endfunction()

# talvo_unoptimised_sources(<sources...>) keeps sources of an OPTIMISED library at -O0 in the
# Debug build, each a compile of its own. The optimised precompiled header refuses -O0, so they
# parse the standard headers themselves.
function(talvo_unoptimised_sources)
  set_property(SOURCE ${ARGN} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -O0)
    set_property(SOURCE ${ARGN} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

function(talvo_add_library name)
  cmake_parse_arguments(ARG "OPTIMISED;UNFUZZED" "" "DEPS;OWN_UNIT;UNOPTIMISED;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(_excluded IN LISTS ARG_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_excluded}/")
  endforeach()
  add_library(${name} STATIC ${_sources})
  set_property(GLOBAL APPEND PROPERTY TALVO_PROJECT_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_OPTIMISED)
    talvo_library_pch(${name} OPTIMISED)
  elseif(ARG_UNFUZZED)
    talvo_library_pch(${name} UNFUZZED)
  else()
    talvo_library_pch(${name})
  endif()
  talvo_unity_build(${name})
  if(ARG_OWN_UNIT)
    list(TRANSFORM ARG_OWN_UNIT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_source_files_properties(${ARG_OWN_UNIT} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(ARG_UNOPTIMISED)
    if(NOT ARG_OPTIMISED)
      message(FATAL_ERROR "${name}: UNOPTIMISED names sources of an OPTIMISED library")
    endif()
    list(TRANSFORM ARG_UNOPTIMISED PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    talvo_unoptimised_sources(${ARG_UNOPTIMISED})
  endif()
  if(TALVO_BUILD_FUZZ AND NOT TALVO_BUILD_TESTS)
    foreach(_source IN LISTS _sources)
      file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR} ${_source})
      if(_relative IN_LIST TALVO_FUZZ_UNCHECKED_SOURCES)
        # The libraries' precompiled header carries the checks, so these files parse their own.
        set_property(SOURCE ${_source} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=address,undefined)
        set_property(SOURCE ${_source} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endif()
endfunction()
