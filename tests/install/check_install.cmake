# Installs the build into a scratch prefix, then configures, builds and runs the consumer project
# against it; its pkg-config file names that prefix. Then the consumer is built against the build
# tree itself (-DQrEncoderDll_DIR) and must run with the build tree's library.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)
file(STRINGS ${WORK}/prefix/${LIBDIR}/pkgconfig/QrEncoderDll.pc prefix_line REGEX "^prefix=")
if(NOT prefix_line STREQUAL "prefix=${WORK}/prefix")
  message(FATAL_ERROR "the installed QrEncoderDll.pc says '${prefix_line}', not prefix=${WORK}/prefix")
endif()

# Configures and builds the consumer in WORK/NAME with the extra arguments, then runs each host.
function(build_and_run name hosts)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -G Ninja ${ARGN}
                          # A sanitized library needs hosts built with the same sanitizers.
                          "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
                  COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/${name} COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
  foreach(host IN LISTS hosts)
    execute_process(COMMAND ${WORK}/${name}/${host} OUTPUT_VARIABLE out COMMAND_ERROR_IS_FATAL ANY)
    if(NOT out STREQUAL "ok\n")
      message(FATAL_ERROR "${name}: ${host} printed '${out}'")
    endif()
  endforeach()
endfunction()

build_and_run(installed "with_cmake_package;with_pkg_config;with_pkg_config_lower_case"
              -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_BUILD_RPATH=${WORK}/prefix/${LIBDIR})
# The scratch install goes first, so that the build tree's package is the only one to find.
file(REMOVE_RECURSE ${WORK}/prefix)
build_and_run(build-tree with_cmake_package -DQrEncoderDll_DIR=${BUILD} -DWITH_PKG_CONFIG=OFF)
