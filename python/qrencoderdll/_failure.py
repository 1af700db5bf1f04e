"""Why a content makes no symbol, in zelqr's words, worked out by asking the library.

The library answers whether a content fits; the capacity, the longest prefix that fits and the
level or version that would hold it all come from further encode calls, so that the message
holds for every reading of the content (Shift JIS, UTF-8 without Kanji, the designator) with no
table of capacities here.
"""

from __future__ import annotations

from typing import List

from . import _library, _text

_LEVELS = "LMQH"


class DataOverflowError(ValueError):
    """The content fits no version allowed: the message says what fits and what would hold it."""


def _fits(data: bytes, options: int, level: int, version: int = 0) -> bool:
    """Whether ``data`` makes a symbol at ``level`` in ``version`` exactly (0: any version)."""
    if not _library.encode(level, version, False, 0, data, options):
        return False
    return version == 0 or _library.version_of_last() == version


def _longest_fitting_prefix(prepared: _text.Prepared, ends: List[int], level: int) -> int:
    """How many of the content's units fit; bisection keeps "``low`` fit, ``high`` do not"."""
    low, high = 0, len(ends)
    while high - low > 1:
        middle = (low + high) // 2
        if _fits(prepared.data[: ends[middle - 1]], prepared.options, level):
            low = middle
        else:
            high = middle
    return low


def _lower_level_that_fits(prepared: _text.Prepared, level: int, version: int) -> int:
    """The strongest level below ``level`` that holds all of the content, or -1."""
    for lower in range(level - 1, -1, -1):
        if _fits(prepared.data, prepared.options, lower, version):
            return lower
    return -1


def _units(prepared: _text.Prepared, count: int) -> str:
    return "%d %s" % (count, "bytes" if prepared.form == "bytes" else "characters")


def _length(prepared: _text.Prepared, ends: List[int]) -> str:
    """"1818 characters, 5454 bytes of UTF-8, 3636 bytes as Shift JIS": what was typed, then
    the bytes where they differ from the characters, and the library's where they differ."""
    length = _units(prepared, len(ends))
    if prepared.form == "shift_jis":
        assert prepared.text is not None
        return "%s, %d bytes of UTF-8, %d bytes as Shift JIS" % (
            length,
            len(prepared.text.encode("utf-8")),
            len(prepared.data),
        )
    if prepared.form == "utf-8":
        return "%s, %d bytes of UTF-8" % (length, len(prepared.data))
    return length


def describe_failure(prepared: _text.Prepared, level: int, version: int, strict: bool) -> Exception:
    """The error for a content that made no symbol; the caller holds the library's lock."""
    letter = _LEVELS[level]
    noun = "data" if prepared.form == "bytes" else "text"
    if not _fits(prepared.data, prepared.options, level):
        ends = _text.character_ends(prepared)
        longest = _longest_fitting_prefix(prepared, ends, level)
        if longest == 0:
            return ValueError("the library could not encode the %s at level %s, and gives no reason" % (noun, letter))
        message = (
            "the %s (%s) is too long for level %s: it fits no QR Code version, not even 40; at level %s at most "
            "its first %s fit" % (noun, _length(prepared, ends), letter, letter, _units(prepared, longest))
        )
        lower = _lower_level_that_fits(prepared, level, 0)
        if lower >= 0:
            message += ' (level %s holds all of it: level="%s")' % (_LEVELS[lower], _LEVELS[lower])
        return DataOverflowError(message)
    if strict and version > 0 and _library.encode(level, version, True, 0, prepared.data, prepared.options):
        needed = _library.version_of_last()
        message = "version %d is too small for this %s at level %s: it needs version %d (give version=%d" % (
            version,
            noun,
            letter,
            needed,
            needed,
        )
        lower = _lower_level_that_fits(prepared, level, version)
        if lower >= 0:
            message += ', or level="%s", which holds it in version %d' % (_LEVELS[lower], version)
        return DataOverflowError(message + ", or leave out strict=True to let it grow)")
    return ValueError("the library could not encode the %s at level %s, and gives no reason" % (noun, letter))
