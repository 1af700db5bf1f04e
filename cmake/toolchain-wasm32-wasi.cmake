# WebAssembly with Debian's clang, wasi-libc, libc++ for wasm32 and lld, a few MB in all:
#   apt-get install clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 \
#     libclang-rt-14-dev-wasm32 nodejs
# The test programs are WASI commands run under Node (js/tools/run_wasi.mjs); the package's module
# has no imports at all (cmake/wasm.cmake).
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
# wasm32-wasi has neither exceptions nor threads in Debian's libc++. SIMD (every engine since
# 2021-2023: Node 16.4, Chrome 91, Firefox 89, Safari 16.4) takes a third off an encode and a
# tenth off the module; bulk memory makes memcpy and memset single instructions.
set(CMAKE_C_FLAGS_INIT "-msimd128 -mbulk-memory")
set(CMAKE_CXX_FLAGS_INIT "-msimd128 -mbulk-memory -fno-exceptions")
# clang's driver runs binaryen's wasm-opt after an optimised link wherever it is installed, without
# the SIMD feature, which then fails; -O0 at the link, last, keeps the output the same on every
# machine. wasm-opt took no time off the encode and 1 % off the module.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-O0")
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs built here run through Node's WASI, for try_run and for the tests.
find_program(ZELQR_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELQR_NODE} --no-warnings=ExperimentalWarning ${CMAKE_CURRENT_LIST_DIR}/../js/tools/run_wasi.mjs)
