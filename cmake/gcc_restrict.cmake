# GCC 12 at -O3 sees overlaps in short std::string concatenations that cannot happen
# (-Wrestrict); the sources of the current folder named here are compiled without that warning.
function(zelqr_without_restrict_warning)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()
