"""How a content reaches the library: the bytes, the options, and how to count its length.

A ``str`` follows zelqr's rules, so that the package and the command make the same symbol of the
same text: text beyond ASCII whose every character has a Shift JIS form that QR readers show as
that character becomes Shift JIS, whose Kanji take the library's short Kanji segments; any other
text is UTF-8 kept out of Kanji segments, and with the ECI designator of UTF-8 when asked.
``bytes`` go as they are, out of Kanji segments, so that readers return them byte for byte.
"""

from __future__ import annotations

from typing import List, NamedTuple, Optional

from . import _library

# Code page 932 and the Shift JIS that QR readers decode Kanji with disagree on these pairs: a
# reader shows the character here, so only that character is given the pair (as zelqr does).
_READER_MEANINGS = {
    "\u301c": b"\x81\x60",  # wave dash, where the code page has the full-width tilde
    "\u2016": b"\x81\x61",  # double vertical line, not the parallel sign
    "\u2212": b"\x81\x7c",  # minus sign, not the full-width hyphen-minus
    "\u00a2": b"\x81\x91",  # cent sign
    "\u00a3": b"\x81\x92",  # pound sign
    "\u00ac": b"\x81\xca",  # not sign
}
_DISPUTED_PAIRS = frozenset(_READER_MEANINGS.values())
# Row 13 of the code page (circled digits, Roman numerals) is an NEC extension readers lack.
_NEC_ROW_LEAD = 0x87


def is_kanji_pair(lead: int, trail: int) -> bool:
    """The byte pairs that the library reads as one Kanji character."""
    lead_in_range = 0x81 <= lead <= 0x9F or 0xE0 <= lead <= 0xEB
    return lead_in_range and trail >= 0x40 and (lead != 0x9F or trail <= 0xFC) and (lead != 0xEB or trail <= 0xBF)


def readable_form(character: str) -> Optional[bytes]:
    """The Shift JIS bytes a QR reader shows as ``character`` (beyond ASCII), or None.

    Code page 932's form counts only where the code page maps it back to the same character,
    and only as a Kanji pair of the library's or a half-width katakana byte.
    """
    meaning = _READER_MEANINGS.get(character)
    if meaning is not None:
        return meaning
    try:
        form = character.encode("cp932")
    except UnicodeEncodeError:
        return None
    if form.decode("cp932") != character:
        return None
    if len(form) == 1:
        return form if 0xA1 <= form[0] <= 0xDF else None
    if len(form) != 2 or not is_kanji_pair(form[0], form[1]) or form[0] == _NEC_ROW_LEAD:
        return None
    return None if form in _DISPUTED_PAIRS else form


def shift_jis_form(text: str) -> Optional[List[bytes]]:
    """Each character's Shift JIS bytes when the text is beyond ASCII and all of it converts."""
    if text.isascii():
        return None
    forms = []
    for character in text:
        form = character.encode("ascii") if character < "\x80" else readable_form(character)
        if form is None:
            return None
        forms.append(form)
    return forms


class Prepared(NamedTuple):
    """A content as the library is given it."""

    data: bytes
    options: int
    text: Optional[str]  # the text as typed; None for bytes, whose unit is the byte
    form: str  # "ascii", "utf-8", "shift_jis" or "bytes": how its length is told


def prepare(content: "str | bytes", eci: bool) -> Prepared:
    """The bytes and options for ``content``; ``eci`` asks for the UTF-8 designator."""
    options = _library.UTF8_ECI if eci else _library.NO_KANJI
    if isinstance(content, bytes):
        return Prepared(content, options, None, "bytes")
    if content.isascii():
        return Prepared(content.encode("ascii"), options, content, "ascii")
    converted = None if eci else shift_jis_form(content)
    if converted is not None:
        return Prepared(b"".join(converted), 0, content, "shift_jis")
    try:
        return Prepared(content.encode("utf-8"), options, content, "utf-8")
    except UnicodeEncodeError as error:
        raise ValueError(
            "the text holds %r at index %d, a lone surrogate, which has no UTF-8 form"
            % (content[error.start], error.start)
        ) from None


def character_ends(prepared: Prepared) -> List[int]:
    """Where each unit of the content ends in its data: each character as typed, or each byte."""
    if prepared.text is None or prepared.form == "ascii":
        return list(range(1, len(prepared.data) + 1))
    encode = readable_form if prepared.form == "shift_jis" else (lambda c: c.encode("utf-8"))
    ends, total = [], 0
    for character in prepared.text:
        total += 1 if character < "\x80" else len(encode(character))
        ends.append(total)
    return ends
