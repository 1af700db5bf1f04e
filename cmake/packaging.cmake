# The zip that Windows users unpack, made by CPack from what `cmake --install` installs; the
# workflow presets mingw32 and mingw64 make each with one command, after the tests. The Debian
# packages are made from the debian folder by dpkg-buildpackage.
#
# The README, the licence and the examples that the README names: at the top of a zip, in the
# documentation folder elsewhere (Debian's -dev package has its examples from debian/).
if(WIN32)
  set(ZELQR_DOCS_DESTINATION .)
else()
  set(ZELQR_DOCS_DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
if(ZELQR_INSTALL_DOCS)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${ZELQR_DOCS_DESTINATION})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZELQR_DOCS_DESTINATION}/examples)
endif()
# A subproject leaves the parent's CPack alone.
if(NOT WIN32 OR NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_VENDOR "The QrEncoderDll authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# The Windows presets build as the default preset does, with debug information, which the
# packaged binaries leave out.
set(CPACK_STRIP_FILES ON)
# QrEncoderDll-1.1.0-win32.zip, and win64: one folder of that name holding bin, include and lib.
set(CPACK_GENERATOR ZIP)
include(CPack)
