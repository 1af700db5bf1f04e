# The tests of the WebAssembly build, included by tests/CMakeLists.txt in place of the native
# ones: the core's suites that need no reader, built for wasm32-wasi and run under Node's WASI
# (the toolchain's emulator, js/tools/run_wasi.mjs), the digest program, and the JavaScript
# package's tests with Node's test runner.
#
# Debian has no GoogleTest for wasm32, so it is built here from Debian's source package
# (googletest): without exceptions, threads or the redirection of standard output, none of
# which wasm32-wasi has.
set(ZELQR_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source (Debian's googletest)")
if(NOT EXISTS ${ZELQR_GOOGLETEST_SOURCE}/src/gtest-all.cc)
  message(FATAL_ERROR "The WebAssembly tests build GoogleTest from its source: apt-get install googletest")
endif()
add_library(zelqr_wasm_gtest STATIC ${ZELQR_GOOGLETEST_SOURCE}/src/gtest-all.cc
                                    ${ZELQR_GOOGLETEST_SOURCE}/src/gtest_main.cc)
target_include_directories(zelqr_wasm_gtest SYSTEM PUBLIC ${ZELQR_GOOGLETEST_SOURCE}/include
                           PRIVATE ${ZELQR_GOOGLETEST_SOURCE})
target_compile_definitions(zelqr_wasm_gtest PUBLIC GTEST_HAS_STREAM_REDIRECTION=0 GTEST_HAS_PTHREAD=0)
add_library(GTest::gtest ALIAS zelqr_wasm_gtest)
add_library(GTest::gtest_main ALIAS zelqr_wasm_gtest)

include(GoogleTest)
include(${PROJECT_SOURCE_DIR}/cmake/gcc_restrict.cmake)
# No readers and no peer encoder here (no zelqr_test_readers): their tests stay with the native
# build.

# As the native suites: one program per folder, every test in its own process.
function(zelqr_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE QrEncoderExports QrEncoderCore GTest::gtest zelqr_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -Wl,--stack-first -Wl,-z,stack-size=${ZELQR_WASM_STACK})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

add_subdirectory(data)
add_subdirectory(ecc)
add_subdirectory(symbol)
add_subdirectory(interface)

# The same calls give the same symbols as every native build. (The robustness suite reads its
# corpus through std::filesystem, which Debian's libc++ for wasm32 leaves out.)
add_executable(symbol_digest ${PROJECT_SOURCE_DIR}/tests/robustness/symbol_digest.cpp)
target_link_libraries(symbol_digest PRIVATE QrEncoderExports QrEncoderCore zelqr_warnings)
target_link_options(symbol_digest PRIVATE -Wl,--stack-first -Wl,-z,stack-size=${ZELQR_WASM_STACK})
add_test(NAME symbol_digest_under_node COMMAND symbol_digest)
set_tests_properties(symbol_digest_under_node PROPERTIES PASS_REGULAR_EXPRESSION "digest 13f0d443b74234eb\n")

# The JavaScript package's tests, one CTest test a file, with Node's test runner. They need the
# package's development packages (cd js && npm ci) and compare with the native build, which the
# default workflow makes; without it those comparisons are skipped, saying so.
set(ZELQR_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build/default CACHE PATH
    "A native build (preset default) whose library, zelqr and read_picture the JavaScript tests compare with")
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/js/node_modules/jsqr)
  message(STATUS "The JavaScript tests are left out: their packages are missing (cd js && npm ci)")
  if("$ENV{ZELQR_REQUIRE_TESTS}")
    message(FATAL_ERROR "ZELQR_REQUIRE_TESTS is set, as in the wasm workflow: run npm ci in js/")
  endif()
  return()
endif()
file(GLOB zelqr_js_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/js/test/*.test.mjs)
foreach(test_file ${zelqr_js_tests})
  get_filename_component(name ${test_file} NAME_WE)
  add_test(NAME js_${name} COMMAND ${ZELQR_NODE} --test ${test_file})
  set_tests_properties(js_${name} PROPERTIES
    ENVIRONMENT "ZELQR_JS_PACKAGE=${ZELQR_JS_PACKAGE_DIR};ZELQR_WEB_DIR=${ZELQR_WEB_DIR};ZELQR_NATIVE_BUILD=${ZELQR_NATIVE_BUILD}")
endforeach()
