"""Texts read as typed: zelqr's choice between Shift JIS and UTF-8 without Kanji, the designator,
and bytes returned byte for byte."""

import ctypes
import ctypes.util
import sys

import pytest
from conftest import c_symbol, read_picture, zelqr

import qrencoderdll
from qrencoderdll import _library, _text

PHRASES = {
    "chinese": "二维码让信息一扫即得",
    "korean": "안녕하세요, 세계! QR 코드",
    "japanese": "東京駅で待ち合わせ、午後３時。",
    "japanese with emoji": "お誕生日おめでとう🎂🎉",
    "emoji": "😀👍🏽🚀✨",
    "greek": "Καλημέρα κόσμε",
    "cyrillic": "Съешь же ещё этих мягких французских булок",
    "arabic": "مرحبا بالعالم",
    "accented latin": "Grüße aus Köln, déjà vu, ñandú",
    "half-width katakana": "ｺﾝﾆﾁﾊ",
    "wave dash and minus": "〜−￠",
}


@pytest.mark.parametrize("name", PHRASES)
@pytest.mark.parametrize("eci", [False, True])
def test_zxing_reads_each_script_as_typed(tmp_path, name, eci):
    qr = qrencoderdll.make(PHRASES[name], eci=eci)
    qr.save(tmp_path / "phrase.png", scale=3)
    read = read_picture(tmp_path / "phrase.png")
    assert read.content.decode("utf-8") == PHRASES[name]
    assert read.eci == eci
    assert read.level == "M"


@pytest.mark.parametrize("name", ["accented latin", "greek", "cyrillic"])
def test_zbar_reads_text_after_the_designator_as_typed(tmp_path, name):
    qrencoderdll.make(PHRASES[name], eci=True).save(tmp_path / "phrase.png", scale=3)
    assert read_picture(tmp_path / "phrase.png", zbar=True).content.decode("utf-8") == PHRASES[name]


def _zelqr_matrix(*arguments):
    """zelqr's symbol as rows of 0 and 1, from its ascii drawing without a margin; None when it
    makes none."""
    result = zelqr("-t", "ascii", "-m", "0", *arguments)
    if result.returncode != 0:
        return None
    lines = result.stdout.decode().splitlines()
    return [bytes(1 if line[x] == "#" else 0 for x in range(0, len(line), 2)) for line in lines]


@pytest.mark.parametrize("name", PHRASES)
def test_a_text_makes_zelqrs_symbol(name):
    text = PHRASES[name]
    qr = qrencoderdll.make(text, level="Q")
    expected = _zelqr_matrix("-l", "Q", text)
    if expected is None:
        # A zelqr that refuses UTF-8 text whose bytes would form Kanji: the module's symbol is
        # then the C interface's of the UTF-8 bytes without Kanji.
        made = c_symbol(2, 0, 1, -1, _library.NO_KANJI, text.encode("utf-8"))
        expected = made.rows
    assert [bytes(row) for row in qr.matrix] == expected


def test_japanese_takes_kanji_segments_and_other_text_does_not():
    japanese = qrencoderdll.make("漢字" * 50)
    assert _text.prepare("漢字" * 50, False).options == 0
    assert japanese.version < qrencoderdll.make(("漢字" * 50).encode("utf-8")).version
    for text in ("漢字 é", "漢字😀", "①"):  # é and emoji have no Shift JIS form; ① is an NEC extension
        assert _text.prepare(text, False).options == _library.NO_KANJI, text
    assert _text.prepare("漢字", True).options == _library.UTF8_ECI


def _iconv_readable_forms():
    """glibc's code page 932 forms as zelqr takes them (iconv both ways), for the comparison."""
    libc = ctypes.CDLL(ctypes.util.find_library("c"))
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    pointer = ctypes.POINTER(ctypes.c_char_p)
    size = ctypes.POINTER(ctypes.c_size_t)
    libc.iconv.argtypes = [ctypes.c_void_p, pointer, size, pointer, size]
    libc.iconv.restype = ctypes.c_size_t
    to_page, from_page = libc.iconv_open(b"CP932", b"UTF-32LE"), libc.iconv_open(b"UTF-32LE", b"CP932")
    if to_page in (None, ctypes.c_void_p(-1).value):
        pytest.skip("this C library's iconv has no CP932")

    def convert(converter, data):
        source = ctypes.create_string_buffer(data, len(data))
        target = ctypes.create_string_buffer(16)
        source_pointer = ctypes.c_char_p(ctypes.addressof(source))
        target_pointer = ctypes.c_char_p(ctypes.addressof(target))
        source_left, target_left = ctypes.c_size_t(len(data)), ctypes.c_size_t(16)
        libc.iconv(converter, None, None, None, None)
        status = libc.iconv(converter, source_pointer, source_left, target_pointer, target_left)
        if status == ctypes.c_size_t(-1).value or source_left.value:
            return None
        return target.raw[: 16 - target_left.value]

    def form(character):
        utf32 = character.encode("utf-32-le")
        page = convert(to_page, utf32)
        return page if page and convert(from_page, page) == utf32 else None

    return form


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="compares with glibc's iconv, as zelqr converts")
def test_pythons_code_page_gives_zelqrs_shift_jis_forms():
    iconv_form = _iconv_readable_forms()
    differences = []
    for code in range(0x80, 0x10000):
        if 0xD800 <= code < 0xE000:
            continue
        character = chr(code)
        ours = _text.readable_form(character)
        page = _text._READER_MEANINGS.get(character) or iconv_form(character)
        if page is not None and not _text._READER_MEANINGS.get(character):
            # zelqr's filter of the code page's forms, applied to glibc's
            if len(page) == 1:
                page = page if 0xA1 <= page[0] <= 0xDF else None
            elif not _text.is_kanji_pair(page[0], page[1]) or page[0] == 0x87 or page in _text._DISPUTED_PAIRS:
                page = None
        if ours != page:
            differences.append((hex(code), ours, page))
    assert differences == []


BINARY = [
    b"\x00",
    b"\x00\x00\x00",
    b"a\x00b\x00c",
    bytes(range(256)),
    b"\x93\xfa\x96\x7b\x00\x82\xa0",  # Shift JIS pairs, kept as bytes
    b"\xff\xfe\xfd" * 50,
]


@pytest.mark.parametrize("data", BINARY, ids=range(len(BINARY)))
def test_bytes_come_back_byte_for_byte(tmp_path, data):
    qrencoderdll.make(data, level="L").save(tmp_path / "data.png", scale=2)
    assert read_picture(tmp_path / "data.png", text=False).content == data
