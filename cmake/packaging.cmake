# Packages that users install, made by CPack from what `cmake --install` installs: a Debian
# package from a Linux build, a zip from each Windows build. The workflow presets package-deb,
# package-win32 and package-win64 make each with one command.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_VENDOR "The QrEncoderDll authors")
set(CPACK_PACKAGE_CONTACT "The QrEncoderDll authors" CACHE STRING "Maintainer named in the packages")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# The package presets build as the default preset does, with debug information, which the
# packaged binaries leave out.
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # QrEncoderDll-1.0.0-win32.zip, and win64: one folder of that name holding bin, include and lib.
  set(CPACK_GENERATOR ZIP)
else()
  # One package with the library, the header, the CMake and pkg-config files and zelqr; its
  # dependencies come from dpkg-shlibdeps, and its shlibs file lets other packages depend on it.
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_NAME qrencoderdll)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
endif()
include(CPack)
