#!/usr/bin/env python3
"""Encode a text with QrEncoderDll through ctypes and draw the symbol in the terminal.

Usage: encode_with_ctypes.py LIBRARY TEXT
  LIBRARY  path of the shared library, e.g. build/default/src/libQrEncoderDll.so
  TEXT     the text; its bytes are passed as they came on the command line
"""
import ctypes
import os
import sys

LEVELS = "LMQH"
# Each module is two spaces on a black or a white background, both set, so that the symbol reads
# alike on dark and light terminals, inside the quiet zone of four light modules that readers need.
DARK, LIGHT, RESET = "\033[40m  ", "\033[47m  ", "\033[0m"
QUIET_ZONE = 4


def load_library(path):
    library = ctypes.CDLL(path)
    library.zelQrEncoder_Encode.argtypes = [ctypes.c_int32] * 4 + [ctypes.c_char_p]
    library.zelQrEncoder_Encode.restype = ctypes.c_int32
    library.zelQrEncoder_Pixel.argtypes = [ctypes.c_int32, ctypes.c_int32]
    library.zelQrEncoder_Pixel.restype = ctypes.c_int32
    for query in ("SymbolSize", "Version", "ErrorCorrectionLevel", "Masking"):
        function = getattr(library, "zelQrEncoder_" + query)
        function.argtypes = []
        function.restype = ctypes.c_int32
    return library


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    library = load_library(arguments[1])
    text = os.fsencode(arguments[2])
    # level M, smallest version, growth allowed, mask chosen by penalty score
    if library.zelQrEncoder_Encode(1, 0, 1, -1, text) != 0:
        print("the library could not encode the text", file=sys.stderr)
        return 1
    size = library.zelQrEncoder_SymbolSize()
    # zelQrEncoder_Pixel is 0, light, outside the symbol: the quiet zone needs no case of its own.
    span = range(-QUIET_ZONE, size + QUIET_ZONE)
    for y in span:
        print("".join(DARK if library.zelQrEncoder_Pixel(x, y) else LIGHT for x in span) + RESET)
    print(f"version {library.zelQrEncoder_Version()}, "
          f"level {LEVELS[library.zelQrEncoder_ErrorCorrectionLevel()]}, "
          f"mask {library.zelQrEncoder_Masking()}, {size} x {size} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
