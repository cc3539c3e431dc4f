# skyvane_include_roots(<target> <folder>...)
#
# Gives <target> an include root that holds only the named source folders (paths relative to
# the source root, e.g. engine/core or run), as links under the build tree. A target then
# reaches exactly the headers of the layers below it: `#include "run/Player.h"` from a folder
# that may not use run/ fails to compile with "No such file or directory".
function(skyvane_include_roots target)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "skyvane_include_roots(${target}): no folder ${folder}")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()

# skyvane_include_probes(<test prefix> <case>...)
#
# One test a case, each compiling a file that holds one #include with a library's include
# path. A case is "library|the include|compiles", or the message its refusal must match.
function(skyvane_include_probes prefix)
  set(number 0)
  foreach(case IN LISTS ARGN)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 library)
    list(GET fields 1 header)
    list(GET fields 2 expect)
    string(REGEX REPLACE "[<>\"]" "" name "${header}")
    math(EXPR number "${number} + 1")
    add_test(NAME ${prefix}.${library}.${name}
      COMMAND ${CMAKE_COMMAND}
        -DCOMPILER=${CMAKE_CXX_COMPILER}
        "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>,|>"
        "-DHEADER=${header}" "-DEXPECT=${expect}"
        -DPROBE=${CMAKE_CURRENT_BINARY_DIR}/probe-${number}.cpp
        -P ${CMAKE_SOURCE_DIR}/tests/engine/boundaries/CompileProbe.cmake)
  endforeach()
endfunction()
