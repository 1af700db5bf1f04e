# Installs the build into a scratch prefix and runs the installed zelqr, which must find the
# installed library by itself and draw what the built one draws.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)
set(installed ${WORK}/prefix/${BINDIR}/zelqr)
if(NOT EXISTS ${installed})
  message(FATAL_ERROR "cmake --install did not install ${installed}")
endif()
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
