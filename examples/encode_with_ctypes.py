#!/usr/bin/env python3
"""Encode a text with QrEncoderDll through ctypes and draw the symbol in the terminal.

Usage: encode_with_ctypes.py LIBRARY TEXT
  LIBRARY  path of the shared library, e.g. build/default/src/libQrEncoderDll.so
  TEXT     the text; it goes as UTF-8, kept out of Kanji segments, so that readers show it as typed
"""
import ctypes
import sys

LEVELS = "LMQH"
# Each module is two spaces on a black or a white background, both set, so that the symbol reads
# alike on dark and light terminals, inside the quiet zone of four light modules that readers need.
DARK, LIGHT, RESET = "\033[40m  ", "\033[47m  ", "\033[0m"
QUIET_ZONE = 4
# zelQrEncoder_EncodeBytes's option: every byte out of Kanji segments, as UTF-8 text needs.
ZELQR_NO_KANJI = 1
# 177 x 177 modules, version 40, the largest symbol.
LARGEST_SYMBOL = 177 * 177


def load_library(path):
    library = ctypes.CDLL(path)
    library.zelQrEncoder_EncodeBytes.argtypes = [ctypes.c_int32] * 4 + [ctypes.c_char_p] + [ctypes.c_int32] * 2
    library.zelQrEncoder_EncodeBytes.restype = ctypes.c_int32
    library.zelQrEncoder_CopyPixels.argtypes = [ctypes.POINTER(ctypes.c_uint8), ctypes.c_int32]
    library.zelQrEncoder_CopyPixels.restype = ctypes.c_int32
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
    # Python's str as UTF-8; surrogateescape gives back command-line bytes that were not UTF-8.
    text = arguments[2].encode("utf-8", "surrogateescape")
    # level M, smallest version, growth allowed, mask chosen by penalty score
    if library.zelQrEncoder_EncodeBytes(1, 0, 1, -1, text, len(text), ZELQR_NO_KANJI) != 0:
        print("the library could not encode the text", file=sys.stderr)
        return 1
    size = library.zelQrEncoder_SymbolSize()
    modules = (ctypes.c_uint8 * LARGEST_SYMBOL)()
    if library.zelQrEncoder_CopyPixels(modules, LARGEST_SYMBOL) != size * size:
        print("the library could not copy the symbol", file=sys.stderr)
        return 1

    def dark(x, y):
        return 0 <= x < size and 0 <= y < size and modules[y * size + x]

    span = range(-QUIET_ZONE, size + QUIET_ZONE)
    for y in span:
        print("".join(DARK if dark(x, y) else LIGHT for x in span) + RESET)
    print(f"version {library.zelQrEncoder_Version()}, "
          f"level {LEVELS[library.zelQrEncoder_ErrorCorrectionLevel()]}, "
          f"mask {library.zelQrEncoder_Masking()}, {size} x {size} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
