# The plain forms of the fast paths, one home for the unit tests and the differential fuzzers.
# The header-only ones (Reed-Solomon, penalty, placement, masking) come with the include folder.
if(NOT TARGET zelqr_references)
  add_library(zelqr_references STATIC
    ${CMAKE_CURRENT_LIST_DIR}/data/segmentation_reference.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data/bit_stream_reference.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data/version_search_reference.cpp)
  target_include_directories(zelqr_references PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(zelqr_references PUBLIC QrEncoderCore PRIVATE zelqr_warnings)
endif()
