# The libFuzzer targets; the whole build is compiled with coverage and sanitizers by the fuzz
# preset. encode_fuzzer checks whole calls through the exported functions; every other target
# compares one fast path with its plain form. tests/fuzz/run_fuzzers.sh runs them.
include(${CMAKE_CURRENT_LIST_DIR}/../references.cmake)

set(ZELQR_IGNORELIST ${CMAKE_CURRENT_LIST_DIR}/plain_forms.ignorelist)
set(ZELQR_PLAIN_FORMS_UNCOVERED -fsanitize-coverage-ignorelist=${ZELQR_IGNORELIST})
target_compile_options(zelqr_references PRIVATE ${ZELQR_PLAIN_FORMS_UNCOVERED})
get_target_property(ZELQR_REFERENCE_SOURCES zelqr_references SOURCES)
set_property(SOURCE ${ZELQR_REFERENCE_SOURCES} APPEND PROPERTY OBJECT_DEPENDS ${ZELQR_IGNORELIST})

function(zelqr_add_fuzzer name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE QrEncoderExports QrEncoderCore zelqr_references zelqr_warnings)
  target_compile_options(${name} PRIVATE ${ZELQR_PLAIN_FORMS_UNCOVERED})
  set_property(SOURCE ${ARGN} APPEND PROPERTY OBJECT_DEPENDS ${ZELQR_IGNORELIST})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

set(ZELQR_ROBUSTNESS_DIR ${CMAKE_CURRENT_LIST_DIR}/../robustness)
zelqr_add_fuzzer(encode_fuzzer ${ZELQR_ROBUSTNESS_DIR}/encode_fuzzer.cpp ${ZELQR_ROBUSTNESS_DIR}/call_sequence.cpp)
foreach(stage segmentation stream_writer reed_solomon penalty placement encode_driver)
  zelqr_add_fuzzer(${stage}_fuzzer ${CMAKE_CURRENT_LIST_DIR}/${stage}_fuzzer.cpp)
endforeach()
