# Installs the build into a scratch prefix and checks the installed zelqr: it holds its own copy
# of the encoder, so its dynamic section names no library of ours and no run path to look for one,
# and with the installed library taken away it draws what the built one draws.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)
set(installed ${WORK}/prefix/${BINDIR}/zelqr)
if(NOT EXISTS ${installed})
  message(FATAL_ERROR "cmake --install did not install ${installed}")
endif()

execute_process(COMMAND ${READELF} -d ${installed} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
if(NOT dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[libc\\.so")
  message(FATAL_ERROR "no libc among zelqr's needed libraries: is this its dynamic section?\n${dynamic}")
endif()
if(dynamic MATCHES "QrEncoderDll|\\((RUNPATH|RPATH)\\)")
  message(FATAL_ERROR "the installed zelqr looks for a library of ours:\n${dynamic}")
endif()
# Its parts of the C++ runtime linked in, zelqr loads neither libstdc++ nor libgcc_s at start.
if(STATIC_CXX_RUNTIME AND dynamic MATCHES "\\[(libstdc\\+\\+|libgcc_s)\\.so")
  message(FATAL_ERROR "zelqr needs the shared C++ runtime although ZELQR_STATIC_CXX_RUNTIME is on:\n${dynamic}")
endif()

file(GLOB libraries ${WORK}/prefix/${LIBDIR}/libQrEncoderDll*)
if(NOT libraries)
  message(FATAL_ERROR "cmake --install installed no library in ${WORK}/prefix/${LIBDIR}")
endif()
file(REMOVE ${libraries})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${installed} -t ascii HELLO
                OUTPUT_VARIABLE installed_out RESULT_VARIABLE installed_status ERROR_VARIABLE installed_err)
execute_process(COMMAND ${TOOL} -t ascii HELLO OUTPUT_VARIABLE built_out COMMAND_ERROR_IS_FATAL ANY)
if(NOT installed_status EQUAL 0 OR NOT installed_out STREQUAL built_out)
  message(FATAL_ERROR "installed zelqr exited with ${installed_status}: ${installed_err}")
endif()

# Where help2man was found, the manual page is installed beside the tool, and it names every
# long option that the installed zelqr's --help names.
if(MANUAL)
  set(page ${WORK}/prefix/${MANDIR}/man1/zelqr.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "cmake --install did not install the manual page ${page}")
  endif()
  file(READ ${page} manual)
  string(REPLACE "\\-" "-" manual "${manual}")
  execute_process(COMMAND ${installed} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "--[a-z0-9-]+" options "${help}")
  foreach(option IN LISTS options)
    string(FIND "${manual}" "${option}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "the manual page lacks ${option}")
    endif()
  endforeach()
endif()
