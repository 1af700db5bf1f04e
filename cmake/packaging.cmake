# The zip that Windows users unpack, made by CPack from what `cmake --install` installs; the
# workflow presets mingw32 and mingw64 make each with one command, after the tests. The Debian
# packages are made from the debian folder by dpkg-buildpackage.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

set(CPACK_PACKAGE_VENDOR "The QrEncoderDll authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# The Windows presets build as the default preset does, with debug information, which the
# packaged binaries leave out.
set(CPACK_STRIP_FILES ON)
# QrEncoderDll-1.0.0-win32.zip, and win64: one folder of that name holding bin, include and lib.
set(CPACK_GENERATOR ZIP)
include(CPack)
