# Builds the library alone with BUILD_SHARED_LIBS=OFF in a scratch folder, with this build's
# compilers and flags, and installs it: the archive must define every function that the shared
# library SHARED exports, and the consumer project, built against the install, must link it in
# (no libQrEncoderDll.so needed) through the CMake package and through pkg-config, and run.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${TREE} -B ${WORK}/build -G Ninja -DBUILD_SHARED_LIBS=OFF
                        -DBUILD_TESTING=OFF -DZELQR_BUILD_TOOLS=OFF -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
                        -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                        "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --parallel 4 COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${WORK}/build --prefix ${WORK}/prefix COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)
set(archive ${WORK}/prefix/lib/libQrEncoderDll.a)
if(NOT EXISTS ${archive})
  message(FATAL_ERROR "BUILD_SHARED_LIBS=OFF installed no ${archive}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${SHARED} OUTPUT_VARIABLE shared_symbols COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NM} --defined-only ${archive} OUTPUT_VARIABLE archive_symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "zelQrEncoder_[A-Za-z0-9_]+" exported "${shared_symbols}")
if(NOT exported)
  message(FATAL_ERROR "${SHARED} exports no zelQrEncoder_ function")
endif()
foreach(function IN LISTS exported)
  if(NOT archive_symbols MATCHES " T ${function}\n")
    message(FATAL_ERROR "${archive} does not define ${function}, which the shared library exports")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/consumer -G Ninja -DCMAKE_PREFIX_PATH=${WORK}/prefix
                        "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
foreach(host with_cmake_package with_pkg_config with_pkg_config_lower_case)
  execute_process(COMMAND ${READELF} -d ${WORK}/consumer/${host} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
  if(dynamic MATCHES "libQrEncoderDll")
    message(FATAL_ERROR "${host}, linked against the archive, still needs the shared library")
  endif()
  execute_process(COMMAND ${WORK}/consumer/${host} OUTPUT_VARIABLE out COMMAND_ERROR_IS_FATAL ANY)
  if(NOT out STREQUAL "ok\n")
    message(FATAL_ERROR "${host} printed '${out}'")
  endif()
endforeach()
