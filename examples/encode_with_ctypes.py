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
    """The six functions' queries and the extension's two, by the names the library exports."""
    # The 32-bit Windows DLL takes its arguments by standard call and exports decorated names
    # (_zelQrEncoder_EncodeBytes@28: the bytes of its arguments, four each there): WinDLL calls
    # that way. Everywhere else the names are plain and the calls the C library's own.
    stdcall = sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) == 4
    library = ctypes.WinDLL(path) if stdcall else ctypes.CDLL(path)

    def function(name, argtypes):
        found = getattr(library, f"_zelQrEncoder_{name}@{4 * len(argtypes)}" if stdcall else "zelQrEncoder_" + name)
        found.argtypes = argtypes
        found.restype = ctypes.c_int32
        return found

    int32 = ctypes.c_int32
    functions = {
        "EncodeBytes": function("EncodeBytes", [int32] * 4 + [ctypes.c_char_p] + [int32] * 2),
        "CopyPixels": function("CopyPixels", [ctypes.POINTER(ctypes.c_uint8), int32]),
    }
    for query in ("SymbolSize", "Version", "ErrorCorrectionLevel", "Masking"):
        functions[query] = function(query, [])
    return functions


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    library = load_library(arguments[1])
    # Python's str as UTF-8; surrogateescape gives back command-line bytes that were not UTF-8.
    text = arguments[2].encode("utf-8", "surrogateescape")
    # level M, smallest version, growth allowed, mask chosen by penalty score
    if library["EncodeBytes"](1, 0, 1, -1, text, len(text), ZELQR_NO_KANJI) != 0:
        print("the library could not encode the text", file=sys.stderr)
        return 1
    size = library["SymbolSize"]()
    modules = (ctypes.c_uint8 * LARGEST_SYMBOL)()
    if library["CopyPixels"](modules, LARGEST_SYMBOL) != size * size:
        print("the library could not copy the symbol", file=sys.stderr)
        return 1

    def dark(x, y):
        return 0 <= x < size and 0 <= y < size and modules[y * size + x]

    span = range(-QUIET_ZONE, size + QUIET_ZONE)
    for y in span:
        print("".join(DARK if dark(x, y) else LIGHT for x in span) + RESET)
    print(f"version {library['Version']()}, "
          f"level {LEVELS[library['ErrorCorrectionLevel']()]}, "
          f"mask {library['Masking']()}, {size} x {size} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
