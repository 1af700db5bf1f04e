#!/usr/bin/env python3
"""The ctypes example on 32-bit Windows Python, which this machine cannot run: with the platform
and the pointer size faked, it must load the DLL with WinDLL (standard call) and ask for each
function by a decorated name that the 32-bit DLL exports (its module-definition file).

Usage: check_ctypes_example_names.py EXAMPLE EXPORTS_WIN32_DEF
"""
import ctypes
import importlib.util
import re
import sys

# The example is imported from the source tree, which is what the packages ship: no __pycache__
# may be left beside it.
sys.dont_write_bytecode = True


class FakeFunction:
    argtypes = None
    restype = None


class FakeWinDll:
    """Records the names looked up, as ctypes' WinDLL would resolve them."""

    names = []

    def __init__(self, path):
        self.path = path

    def __getattr__(self, name):
        FakeWinDll.names.append(name)
        return FakeFunction()


def main(example_path, def_path):
    exports = set(re.findall(r"== (_zelQrEncoder_\w+@\d+)", open(def_path).read()))
    loading = importlib.util.spec_from_file_location("example", example_path)
    example = importlib.util.module_from_spec(loading)
    loading.loader.exec_module(example)
    real_platform, real_sizeof = sys.platform, ctypes.sizeof
    sys.platform = "win32"
    ctypes.sizeof = lambda kind: 4 if kind is ctypes.c_void_p else real_sizeof(kind)
    ctypes.WinDLL = FakeWinDll
    try:
        example.load_library("QrEncoderDll.dll")
    finally:
        sys.platform, ctypes.sizeof = real_platform, real_sizeof
    unknown = [name for name in FakeWinDll.names if name not in exports]
    if len(FakeWinDll.names) != 6 or unknown:
        print(f"FAIL: the example asks the 32-bit DLL for {FakeWinDll.names}; not exported: {unknown}",
              file=sys.stderr)
        return 1
    print("32-bit Windows: the example asks for", " ".join(FakeWinDll.names))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
