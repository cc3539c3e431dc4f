# Compiles a file holding one #include with an engine library's include path, and checks
# that it compiles or that it is refused with the expected message.
#   cmake -DCOMPILER=<c++> -DINCLUDES=<dirs joined by |> -DHEADER=<"x.h" or <x.h>>
#         -DEXPECT=<"compiles", or a regular expression the refusal matches>
#         -DPROBE=<the file to write> -P CompileProbe.cmake
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags)
foreach(dir IN LISTS dirs)
  list(APPEND flags "-I${dir}")
endforeach()
file(WRITE ${PROBE} "#include ${HEADER}\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${PROBE}
  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "#include ${HEADER} should compile here:\n${errors}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "#include ${HEADER} compiled, but this library may not use it")
elseif(NOT errors MATCHES "${EXPECT}")
  message(FATAL_ERROR "#include ${HEADER} failed, but not with \"${EXPECT}\":\n${errors}")
else()
  string(REGEX MATCH "[^\n]*error:[^\n]*" first "${errors}")
  message(STATUS "refused: ${first}")
endif()
