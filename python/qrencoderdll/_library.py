"""Finding QrEncoderDll and calling it: the one place that knows the C interface.

The library keeps one symbol in one static record, so every encode and the reads of its symbol
happen under ``LOCK``; nothing else in the package touches the library.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import struct
import sys
import threading
from typing import Callable, List, Mapping, NamedTuple, Optional, Sequence, Tuple

# Options of zelQrEncoder_EncodeBytes, as QrEncoderDll.h defines them.
NO_KANJI = 1
UTF8_ECI = 2
# The most bytes any symbol holds (version 40-L in byte segments) and the most modules.
MAX_BYTES = 7089
MAX_MODULES = 177 * 177

ENVIRONMENT_VARIABLE = "QRENCODERDLL_LIBRARY"
SONAME = "libQrEncoderDll.so.1"
WINDOWS_DLL = "QrEncoderDll.dll"

_i32 = ctypes.c_int32
# The functions the package calls, with their parameters: enough for ctypes to pass them and
# for the 32-bit DLL's standard-call names, which end in the bytes of the parameters.
FUNCTIONS = {
    "EncodeBytes": ([_i32, _i32, _i32, _i32, ctypes.c_char_p, _i32, _i32], _i32),
    "CopyPixels": ([ctypes.c_void_p, _i32], _i32),
    "SymbolSize": ([], _i32),
    "Version": ([], _i32),
    "ErrorCorrectionLevel": ([], _i32),
    "Masking": ([], _i32),
}

LOCK = threading.Lock()


def exported_name(function: str, decorated: bool) -> str:
    """The name under which the library exports ``zelQrEncoder_<function>``.

    The 32-bit Windows DLL exports its standard-call functions decorated: a leading underscore
    and ``@`` with the bytes of the parameters, four for each (all are 32-bit integers or
    pointers there), e.g. ``_zelQrEncoder_EncodeBytes@28``.
    """
    name = "zelQrEncoder_" + function
    if not decorated:
        return name
    return "_%s@%d" % (name, 4 * len(FUNCTIONS[function][0]))


class Candidate(NamedTuple):
    """One place to load the library from, and how."""

    path: str
    standard_call: bool  # the 32-bit Windows DLL: WinDLL and decorated names


def candidates(
    environ: Mapping[str, str],
    platform: str,
    pointer_size: int,
    package_dir: str,
    find_library: Callable[[str], Optional[str]],
) -> List[Candidate]:
    """Where to look for the library, in order, on ``platform`` (``sys.platform``'s values).

    ``QRENCODERDLL_LIBRARY`` names the one file to load (a build tree's library); else the
    installed SONAME; on Windows ``QrEncoderDll.dll`` beside the package, then where the search
    path has it.
    """
    windows = platform in ("win32", "cygwin")
    standard_call = windows and pointer_size == 4
    given = environ.get(ENVIRONMENT_VARIABLE, "")
    if given:
        return [Candidate(given, standard_call)]
    if not windows:
        return [Candidate(SONAME, False)]
    found = [os.path.join(package_dir, WINDOWS_DLL)]
    on_path = find_library(os.path.splitext(WINDOWS_DLL)[0])
    if on_path:
        found.append(on_path)
    found.append(WINDOWS_DLL)
    return [Candidate(path, standard_call) for path in found]


class Library(NamedTuple):
    """The loaded library's functions, in FUNCTIONS' order after the path."""

    path: str
    encode_bytes: Callable[..., int]
    copy_pixels: Callable[..., int]
    symbol_size: Callable[[], int]
    version: Callable[[], int]
    level: Callable[[], int]
    mask: Callable[[], int]


def bind(handle: ctypes.CDLL, path: str, standard_call: bool) -> Library:
    """The package's functions from a loaded library; OSError when one is missing."""
    bound = []
    for function, (argtypes, restype) in FUNCTIONS.items():
        name = exported_name(function, standard_call)
        try:
            entry = handle[name]
        except AttributeError:
            raise OSError(
                "%s has no %s: it is a QrEncoderDll without the encode of bytes and the "
                "whole-symbol read that this package needs" % (path, name)
            ) from None
        entry.argtypes = argtypes
        entry.restype = restype
        bound.append(entry)
    return Library(path, *bound)


def load(
    found: Sequence[Candidate], loaders: Tuple[Callable[[str], ctypes.CDLL], Callable[[str], ctypes.CDLL]]
) -> Library:
    """The first candidate that loads, bound; ``loaders`` are (CDLL, WinDLL)."""
    failures = []
    for candidate in found:
        loader = loaders[1] if candidate.standard_call else loaders[0]
        try:
            handle = loader(candidate.path)
        except OSError as error:
            failures.append("%s (%s)" % (candidate.path, error))
            continue
        return bind(handle, candidate.path, candidate.standard_call)
    raise OSError(
        "QrEncoderDll was not found: tried %s. Install libqrencoderdll1, or set %s to the "
        "library's path" % ("; ".join(failures), ENVIRONMENT_VARIABLE)
    )


_library: Optional[Library] = None


def library() -> Library:
    """The library, loaded on first use so that importing the package needs none."""
    global _library
    if _library is None:
        found = candidates(
            os.environ,
            sys.platform,
            struct.calcsize("P"),
            os.path.dirname(os.path.abspath(__file__)),
            ctypes.util.find_library,
        )
        _library = load(found, (ctypes.CDLL, getattr(ctypes, "WinDLL", ctypes.CDLL)))
    return _library


_pixels = (ctypes.c_uint8 * MAX_MODULES)()


class Symbol(NamedTuple):
    size: int
    version: int
    level: int
    mask: int
    modules: bytes  # size * size bytes row by row, 1 dark


def encode(level: int, version: int, grow: bool, mask: int, data: bytes, options: int) -> bool:
    """One encode call; the caller holds LOCK. True when the library built a symbol."""
    lib = library()
    return lib.encode_bytes(level, version, 1 if grow else 0, mask, data, len(data), options) == 0


def version_of_last() -> int:
    """The version of the library's last symbol; the caller holds LOCK."""
    return library().version()


def last_symbol() -> Symbol:
    """The library's last symbol, all modules in one call; the caller holds LOCK."""
    lib = library()
    written = lib.copy_pixels(_pixels, MAX_MODULES)
    size = lib.symbol_size()
    if written != size * size or size == 0:
        raise RuntimeError("QrEncoderDll returned %d modules for a symbol of size %d" % (written, size))
    return Symbol(size, lib.version(), lib.level(), lib.mask(), ctypes.string_at(_pixels, written))
