# Writes the link options that give zelqr its own copy of the C++ runtime (a response file that
# the compiler driver reads), or none. Run at build time, once the library is built:
#   cmake -DLIBRARY=libQrEncoderDll.so -DOUTPUT=cxx_runtime.rsp -P cxx_runtime_flags.cmake
# A library that itself needs libstdc++ loads it into the process anyway, and a second copy in
# zelqr would then only add to the start-up, so the runtime stays shared there.
file(STRINGS "${LIBRARY}" needs REGEX "libstdc\\+\\+\\.so")
if(needs)
  set(options "")
else()
  set(options "-static-libstdc++ -static-libgcc\n")
endif()
# Written only when it changes, so that zelqr is linked again only then.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${options}")
