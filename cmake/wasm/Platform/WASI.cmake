# CMake has no platform file for WASI: it is a system without shared libraries, like Generic, whose
# programs end in .wasm.
include(Platform/Generic)
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
