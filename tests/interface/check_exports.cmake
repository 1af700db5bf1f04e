# Lists the dynamic symbols the library defines and compares them with the six exports and the
# extension's two.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  # Linker-made markers that every shared library carries are not the project's.
  if(NOT name MATCHES "^(_init|_fini|_edata|_end|__bss_start)$")
    list(APPEND found ${name})
  endif()
endforeach()
list(SORT found)
set(expected zelQrEncoder_CopyPixels zelQrEncoder_Encode zelQrEncoder_EncodeBytes zelQrEncoder_ErrorCorrectionLevel
             zelQrEncoder_Masking zelQrEncoder_Pixel zelQrEncoder_SymbolSize zelQrEncoder_Version)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${found}")
