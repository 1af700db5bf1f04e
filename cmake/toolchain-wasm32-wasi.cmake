# WebAssembly with Debian's clang, wasi-libc, libc++ for wasm32 and lld:
#   apt-get install clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32
# The programs are WASI commands and run under Node (js/tools/run_wasi.mjs); the browser module is a
# reactor without WASI imports (cmake/wasm.cmake).
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/wasm)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(triple wasm32-wasi)
find_program(ZELQR_WASM_CLANG NAMES clang clang-14 REQUIRED)
find_program(ZELQR_WASM_CLANGXX NAMES clang++ clang++-14 REQUIRED)
set(CMAKE_C_COMPILER ${ZELQR_WASM_CLANG})
set(CMAKE_CXX_COMPILER ${ZELQR_WASM_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
# wasm32-wasi has neither exceptions nor threads in Debian's libc++.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs built here run through Node's WASI, for try_run and for the tests.
find_program(ZELQR_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELQR_NODE} --no-warnings=ExperimentalWarning ${CMAKE_CURRENT_LIST_DIR}/../js/tools/run_wasi.mjs)
