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
