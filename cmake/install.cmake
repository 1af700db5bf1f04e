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

file(RELATIVE_PATH ZELQR_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" ZELQR_PC_TO_PREFIX "${ZELQR_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/QrEncoderDll.pc.in ${PROJECT_BINARY_DIR}/QrEncoderDll.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/QrEncoderDll.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# Debian's lower-case name too, `pkg-config qrencoderdll`; Windows names files in any case.
if(NOT WIN32)
  install(FILES ${PROJECT_BINARY_DIR}/QrEncoderDll.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          RENAME qrencoderdll.pc)
endif()
