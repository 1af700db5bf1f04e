# What a Windows build adds to its binaries: a version resource, and an import library for
# Microsoft's linker beside the MinGW one.

set(ZELQR_COPYRIGHT "Copyright (c) 2026 The QrEncoderDll authors, MIT License")

# GNU ld writes the link's time into each PE header, and strip (CPack's, for the zips) writes its
# own: ld is told not to, and strip takes SOURCE_DATE_EPOCH, 0 as ld's unless the build gives one.
# Two builds of the same tree then make the same DLL and programs, as the Debian packages are.
add_link_options(-Wl,--no-insert-timestamp)
install(CODE "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} 0)
endif()")

# Compiles cmake/version.rc.in into target, a VFT_DLL or VFT_APP with the given description.
function(zelqr_add_version_resource target filetype description)
  set(ZELQR_RC_FILETYPE ${filetype})
  set(ZELQR_RC_DESCRIPTION ${description})
  set(ZELQR_RC_NAME ${target})
  set(ZELQR_RC_FILENAME "$<TARGET_FILE_NAME:${target}>")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in @ONLY)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc INPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()

# Microsoft's import library target.lib, and the module-definition file lib/target.def for
# Microsoft's tools, both from the file that links the DLL. That file is in GNU ld's syntax: a
# decorated 32-bit entry "name @n == _name" names the C symbol without its leading underscore
# and, after ==, the exact export name. Microsoft's LIB /DEF and LINK /DEF know no ==; they take
# "_name @n" and import a name with a leading underscore and an @ exactly as written. For
# llvm-dlltool, which reads GNU's syntax, the entry becomes an import under the exact export
# name _name plus a weak alias from the symbol a caller references to it: it would otherwise drop
# the leading underscore from the imported name and the DLL would not match.
function(zelqr_add_msvc_import_library target def_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def_file})
  file(STRINGS ${def_file} lines REGEX "^[^;]")
  set(entries "")
  set(msvc_entries "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ *([^ ]+) +(@[0-9]+) *== *([^ ]+)")
      string(APPEND entries "  ${CMAKE_MATCH_3} ${CMAKE_MATCH_2}\n  ${CMAKE_MATCH_1} == ${CMAKE_MATCH_3}\n")
      string(APPEND msvc_entries "  ${CMAKE_MATCH_3} ${CMAKE_MATCH_2}\n")
    else()
      string(APPEND entries "${line}\n")
      string(APPEND msvc_entries "${line}\n")
    endif()
  endforeach()
  cmake_path(GET def_file FILENAME def_name)
  # Rewritten only when they change, so that a new configure run does not remake the library.
  set(msvc_def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  file(WRITE ${msvc_def}.new "; Exports of ${target}.dll for Microsoft's LIB /DEF and LINK /DEF\n${msvc_entries}")
  file(COPY_FILE ${msvc_def}.new ${msvc_def} ONLY_IF_DIFFERENT)
  install(FILES ${msvc_def} DESTINATION ${CMAKE_INSTALL_LIBDIR})

  find_program(ZELQR_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-16 llvm-dlltool-15 llvm-dlltool-14)
  if(NOT ZELQR_LLVM_DLLTOOL)
    message(WARNING "llvm-dlltool not found (Debian package llvm): no ${target}.lib for Microsoft's linker")
    return()
  endif()
  set(import_def ${CMAKE_CURRENT_BINARY_DIR}/${target}.import.def)
  file(WRITE ${import_def}.new "; Made by cmake/windows.cmake from ${def_name}\n${entries}")
  file(COPY_FILE ${import_def}.new ${import_def} ONLY_IF_DIFFERENT)

  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(machine i386)
  else()
    set(machine i386:x86-64)
  endif()
  set(import_library ${CMAKE_CURRENT_BINARY_DIR}/${target}.lib)
  add_custom_command(OUTPUT ${import_library}
    COMMAND ${ZELQR_LLVM_DLLTOOL} -m ${machine} -D $<TARGET_FILE_NAME:${target}> -d ${import_def} -l ${import_library}
    DEPENDS ${import_def} COMMENT "Microsoft import library ${target}.lib" VERBATIM)
  add_custom_target(${target}_msvc_import_library ALL DEPENDS ${import_library})
  set_target_properties(${target} PROPERTIES ZELQR_MSVC_IMPORT_LIBRARY ${import_library})
  install(FILES ${import_library} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
