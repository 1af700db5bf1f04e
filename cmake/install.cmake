# Installs the header, the shared library, a CMake package (find_package(QrEncoderDll))
# and a pkg-config file (pkg-config --cflags --libs QrEncoderDll, or qrencoderdll).
include(CMakePackageConfigHelpers)

install(TARGETS QrEncoderDll EXPORT QrEncoderDllTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(ZELQR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QrEncoderDll)
install(EXPORT QrEncoderDllTargets NAMESPACE QrEncoderDll:: DESTINATION ${ZELQR_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QrEncoderDllConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QrEncoderDllConfig.cmake INSTALL_DESTINATION ${ZELQR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QrEncoderDllConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QrEncoderDllConfig.cmake
  ${PROJECT_BINARY_DIR}/QrEncoderDllConfigVersion.cmake DESTINATION ${ZELQR_CMAKE_DIR})
# The build tree is a package too (-DQrEncoderDll_DIR=build/default): the same config and version
# files find the targets exported beside them, with the build tree's header and library.
export(EXPORT QrEncoderDllTargets NAMESPACE QrEncoderDll:: FILE ${PROJECT_BINARY_DIR}/QrEncoderDllTargets.cmake)

# pkg-config names the prefix the files are installed under, as other libraries' .pc files do,
# so that pkgconf recognises /usr/include and /usr/lib as system paths and leaves them out. The
# prefix is known only when installing (cmake --install --prefix), so the file is finished then;
# configuring leaves the placeholder @ZELQR_PC_PREFIX@ for that second pass. A Windows zip is
# unpacked anywhere, so its file finds the prefix from where it lies.
if(WIN32)
  file(RELATIVE_PATH ZELQR_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" ZELQR_PC_TO_PREFIX "${ZELQR_PC_TO_PREFIX}")
  set(ZELQR_PC_PREFIX "\${pcfiledir}/${ZELQR_PC_TO_PREFIX}")
else()
  set(ZELQR_PC_PREFIX "@ZELQR_PC_PREFIX@")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/QrEncoderDll.pc.in ${PROJECT_BINARY_DIR}/QrEncoderDll.pc.in @ONLY)
install(CODE "set(ZELQR_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/QrEncoderDll.pc.in\" \"${PROJECT_BINARY_DIR}/QrEncoderDll.pc\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/QrEncoderDll.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# Debian's lower-case name too, `pkg-config qrencoderdll`; Windows names files in any case.
if(NOT WIN32)
  install(FILES ${PROJECT_BINARY_DIR}/QrEncoderDll.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          RENAME qrencoderdll.pc)
endif()
