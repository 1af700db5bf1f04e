# The libFuzzer target; the whole build is compiled with coverage and sanitizers by the fuzz preset.
add_executable(encode_fuzzer
  ${CMAKE_CURRENT_LIST_DIR}/encode_fuzzer.cpp ${CMAKE_CURRENT_LIST_DIR}/call_sequence.cpp)
target_include_directories(encode_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(encode_fuzzer PRIVATE QrEncoderExports QrEncoderCore zelqr_warnings)
target_link_options(encode_fuzzer PRIVATE -fsanitize=fuzzer)
