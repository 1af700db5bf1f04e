# Builds the parent project in tests/install/subproject, which add_subdirectory()s this tree:
# only the library is built (neither zelqr nor a test), the parent's host runs with it, and
# `cmake --install` installs the library, its header and its CMake and pkg-config packages,
# nothing else (no zelqr, manual page or documents).
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${PARENT} -B ${WORK}/build -G Ninja -DQRENCODERDLL_TREE=${TREE}
                        -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_C_COMPILER=${C_COMPILER}
                        -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
                        "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${FLAGS}"
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --parallel 4 COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
foreach(folder tools tests)
  if(EXISTS ${WORK}/build/qrencoderdll/${folder})
    message(FATAL_ERROR "as a subproject, the tree built its ${folder} folder")
  endif()
endforeach()
execute_process(COMMAND ${WORK}/build/parent_host OUTPUT_VARIABLE out COMMAND_ERROR_IS_FATAL ANY)
if(NOT out STREQUAL "ok\n")
  message(FATAL_ERROR "parent_host printed '${out}'")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${WORK}/build --prefix ${WORK}/prefix COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${WORK}/prefix ${WORK}/prefix/*)
foreach(wanted "include/QrEncoderDll\\.h" "lib[^;]*/libQrEncoderDll\\.so" "lib[^;]*/cmake/QrEncoderDll/QrEncoderDllConfig\\.cmake"
        "lib[^;]*/pkgconfig/QrEncoderDll\\.pc")
  if(NOT ";${installed};" MATCHES ";${wanted};")
    message(FATAL_ERROR "as a subproject, the tree did not install ${wanted}")
  endif()
endforeach()
list(FILTER installed EXCLUDE REGEX "^(include/QrEncoderDll\\.h|lib[^;]*/(libQrEncoderDll\\.so[.0-9]*|cmake/QrEncoderDll/QrEncoderDll[A-Za-z-]*\\.cmake|pkgconfig/(QrEncoderDll|qrencoderdll)\\.pc))$")
if(installed)
  message(FATAL_ERROR "as a subproject, the tree installed more than the library: ${installed}")
endif()
