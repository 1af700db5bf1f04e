"""make(): the symbol of the C interface's call, its attributes, and calls from many threads."""

import threading

import pytest
from conftest import c_symbol

import qrencoderdll
from qrencoderdll import _library

NO_KANJI, UTF8_ECI = _library.NO_KANJI, _library.UTF8_ECI

# (content, make's arguments, the C call's level, version, growth, mask, options, bytes)
CASES = [
    ("HELLO 123", {}, (1, 0, 1, -1, NO_KANJI, b"HELLO 123")),
    ("https://example.org/a?b=c", {"level": "l"}, (0, 0, 1, -1, NO_KANJI, b"https://example.org/a?b=c")),
    ("0123456789" * 30, {"level": "H", "mask": 5}, (3, 0, 1, 5, NO_KANJI, b"0123456789" * 30)),
    ("grow", {"version": 3, "level": "Q"}, (2, 3, 1, -1, NO_KANJI, b"grow")),
    ("x" * 200, {"version": 2}, (1, 2, 1, -1, NO_KANJI, b"x" * 200)),
    ("x" * 20, {"version": 2, "strict": True, "mask": 0}, (1, 2, 0, 0, NO_KANJI, b"x" * 20)),
    ("Grüße 😀", {}, (1, 0, 1, -1, NO_KANJI, "Grüße 😀".encode())),
    ("Grüße", {"eci": True}, (1, 0, 1, -1, UTF8_ECI, "Grüße".encode())),
    ("東京", {}, (1, 0, 1, -1, 0, "東京".encode("cp932"))),
    (b"\x00\x01\x02\xff\x93\xfa", {}, (1, 0, 1, -1, NO_KANJI, b"\x00\x01\x02\xff\x93\xfa")),
    (bytearray(b"a\x00b"), {"level": "Q"}, (2, 0, 1, -1, NO_KANJI, b"a\x00b")),
    (memoryview(b"\x00" * 100), {"eci": True}, (1, 0, 1, -1, UTF8_ECI, b"\x00" * 100)),
    (20270105, {}, (1, 0, 1, -1, NO_KANJI, b"20270105")),
    ("\u00e9" * 1200, {"level": "L", "mask": 7}, (0, 0, 1, 7, NO_KANJI, "\u00e9".encode() * 1200)),
]


@pytest.mark.parametrize("content, arguments, call", CASES, ids=[str(i) for i in range(len(CASES))])
def test_the_matrix_is_the_c_interfaces_for_the_same_call(content, arguments, call):
    qr = qrencoderdll.make(content, **arguments)
    expected = c_symbol(*call)
    assert expected is not None
    assert (qr.version, qr.level, qr.mask) == (expected.version, "LMQH"[expected.level], expected.mask)
    assert qr.size == 4 * qr.version + 17 == len(qr.matrix)
    assert all(isinstance(row, bytearray) and len(row) == qr.size for row in qr.matrix)
    assert [bytes(row) for row in qr.matrix] == expected.rows
    assert qr.designator == "%d-%s" % (qr.version, qr.level)
    assert qr.symbol_size(scale=3, border=2) == ((qr.size + 4) * 3,) * 2


def test_every_mask_and_level_is_kept_and_makes_another_symbol():
    matrices = set()
    for level in "LMQH":
        for mask in range(8):
            qr = qrencoderdll.make("mask and level", level=level, mask=mask)
            assert (qr.level, qr.mask) == (level, mask)
            matrices.add(b"".join(qr.matrix))
    assert len(matrices) == 32


def test_the_version_is_the_smallest_allowed():
    assert qrencoderdll.make("x" * 17, level="L").version == 1
    assert qrencoderdll.make("x" * 18, level="L").version == 2
    assert qrencoderdll.make("x", version=7).version == 7
    assert qrencoderdll.make("x" * 100, level="L", version=1).version == 5
    assert qrencoderdll.make("x" * 2953, level="L").version == 40


def test_symbols_of_many_threads_are_those_made_one_at_a_time():
    texts = ["thread %d " % i + "y" * (i * 37) for i in range(16)]
    expected = {text: qrencoderdll.make(text) for text in texts}
    failures = []

    def work(text):
        for _ in range(40):
            if qrencoderdll.make(text) != expected[text]:
                failures.append(text)

    threads = [threading.Thread(target=work, args=(text,)) for text in texts]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []


def test_symbols_compare_by_their_modules():
    assert qrencoderdll.make("same") == qrencoderdll.make("same")
    assert qrencoderdll.make("same") != qrencoderdll.make("same", mask=(qrencoderdll.make("same").mask + 1) % 8)
    assert repr(qrencoderdll.make("same", version=2, mask=3)) == "<QRCode 2-M, mask 3, 25 x 25 modules>"
