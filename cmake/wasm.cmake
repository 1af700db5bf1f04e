# The WebAssembly build (preset wasm, toolchain cmake/toolchain-wasm32-wasi.cmake): the module
# that the JavaScript package in js/ loads, staged with the package in ${ZELQR_JS_PACKAGE_DIR}.
#
# The module has no imports: no WASI, no allocator, no start function, only the library's
# functions and the buffers of js/wasm/buffers.cpp. Its stack comes first in memory, below the
# library's state: wasm-ld's default puts 64 KiB above the static data, which the encoder
# overruns at its deepest (48 to 80 KiB), silently writing over the state; first in memory, an
# overflow runs below address 0 and traps instead. ZELQR_WASM_STACK leaves room to spare, and
# js/test/stack.test.mjs checks how much of it the heaviest encodes leave untouched.
set(ZELQR_WASM_STACK 262144 CACHE STRING "Stack of the WebAssembly module in bytes")
set(ZELQR_JS_PACKAGE_DIR ${PROJECT_BINARY_DIR}/js CACHE PATH "Where the JavaScript package is staged")

set(zelqr_wasm_exports zelQrEncoder_Encode zelQrEncoder_ErrorCorrectionLevel zelQrEncoder_Masking
    zelQrEncoder_Pixel zelQrEncoder_SymbolSize zelQrEncoder_Version zelQrEncoder_EncodeBytes
    zelQrEncoder_CopyPixels)
# __global_base, where the static data begin, is the top of the stack that comes first.
list(APPEND zelqr_wasm_exports __global_base)
list(TRANSFORM zelqr_wasm_exports PREPEND "-Wl,--export=")

# A module of the library, its buffers and `sources`, written as DIRECTORY/NAME.wasm.
function(zelqr_add_wasm_module target name directory)
  add_executable(${target} ${PROJECT_SOURCE_DIR}/js/wasm/buffers.cpp ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/js/wasm)
  target_link_libraries(${target} PRIVATE QrEncoderExports QrEncoderCore zelqr_warnings)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${directory})
  target_link_options(${target} PRIVATE -nostartfiles -Wl,--no-entry ${zelqr_wasm_exports}
                      -Wl,--stack-first -Wl,-z,stack-size=${ZELQR_WASM_STACK} -Wl,--strip-all)
endfunction()
zelqr_add_wasm_module(zelqr_wasm zelqr ${ZELQR_JS_PACKAGE_DIR})

# The package staged as npm packs it: its JavaScript from js/, minified by esbuild (Debian's
# esbuild), which takes half off what a browser loads besides the module; the declarations, the
# manifest and the README as they are; the module beside them. `npm pack` there makes the tarball.
find_program(ZELQR_ESBUILD esbuild)
if(NOT ZELQR_ESBUILD)
  message(FATAL_ERROR "The JavaScript package is minified by esbuild: apt-get install esbuild")
endif()
set(zelqr_js_staged "")
foreach(file zelqr.mjs core.mjs)
  add_custom_command(OUTPUT ${ZELQR_JS_PACKAGE_DIR}/${file}
                     COMMAND ${ZELQR_ESBUILD} ${PROJECT_SOURCE_DIR}/js/${file} --minify --format=esm --target=es2022
                             --log-level=warning --outfile=${ZELQR_JS_PACKAGE_DIR}/${file}
                     DEPENDS ${PROJECT_SOURCE_DIR}/js/${file} VERBATIM)
  list(APPEND zelqr_js_staged ${ZELQR_JS_PACKAGE_DIR}/${file})
endforeach()
foreach(file package.json zelqr.d.ts README.md)
  add_custom_command(OUTPUT ${ZELQR_JS_PACKAGE_DIR}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/js/${file} ${ZELQR_JS_PACKAGE_DIR}/${file}
                     DEPENDS ${PROJECT_SOURCE_DIR}/js/${file})
  list(APPEND zelqr_js_staged ${ZELQR_JS_PACKAGE_DIR}/${file})
endforeach()
add_custom_target(zelqr_js_package ALL DEPENDS ${zelqr_js_staged} zelqr_wasm)

# The page (web/): its own module, the package's and web/wasm/page_exports.cpp, which shows how a
# symbol is made; web/make_page.mjs makes one HTML file of the page, its script and that module,
# which works opened from the disk, with no server and no network.
set(ZELQR_WEB_DIR ${PROJECT_BINARY_DIR}/web CACHE PATH "Where the page is made")
zelqr_add_wasm_module(zelqr_page_wasm zelqr_page ${ZELQR_WEB_DIR} ${PROJECT_SOURCE_DIR}/web/wasm/page_exports.cpp)
add_custom_command(OUTPUT ${ZELQR_WEB_DIR}/index.html
                   COMMAND ${ZELQR_NODE} ${PROJECT_SOURCE_DIR}/web/make_page.mjs ${ZELQR_ESBUILD}
                           $<TARGET_FILE:zelqr_page_wasm> ${ZELQR_WEB_DIR}/index.html
                   DEPENDS zelqr_page_wasm ${PROJECT_SOURCE_DIR}/web/make_page.mjs ${PROJECT_SOURCE_DIR}/web/index.html
                           ${PROJECT_SOURCE_DIR}/web/page.mjs ${PROJECT_SOURCE_DIR}/js/core.mjs VERBATIM)
add_custom_target(zelqr_page ALL DEPENDS ${ZELQR_WEB_DIR}/index.html)
